#include "rules/masked_names.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "kovra/text.h"
#include "rules/masked_name_words.h"

namespace kovra {
namespace {

using Pass = void (*)(const TextIndex&, std::vector<Span>&);

// The spans one pass appends for `text`, as "[start,end)text" joined by blanks; every span must
// be a Person span of source Rule.
std::string run(Pass pass, std::string_view text) {
  const TextIndex index = index_text(text);
  std::vector<Span> spans;
  pass(index, spans);
  std::string out;
  for (const Span& s : spans) {
    EXPECT_EQ(s.kind, Kind::Person) << text;
    EXPECT_EQ(s.source, Source::Rule) << text;
    if (!out.empty()) out += ' ';
    out += "[" + std::to_string(s.start) + "," + std::to_string(s.end) + ")" +
           text_slice(index, s.start, s.end);
  }
  return out;
}

struct Case {
  std::string_view text;
  std::string_view expected;
};

void expect_cases(Pass pass, std::initializer_list<Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(run(pass, c.text), c.expected) << c.text;
}

TEST(MaskedNames, MaskedNameNeedsLabelGenderOrRepetition) {
  expect_cases(detect_masked_names,
               {
                   {"原告张某明，男，1980年出生", "[2,5)张某明"},
                   {"经查张某明，女。", "[2,5)张某明"},            // comma and gender
                   {"患者：李*华入院", ""},                        // the colon hides the label
                   {"患者李*华入院", "[2,5)李*华"},                // label right before it
                   {"王某明与王某明", "[0,3)王某明 [4,7)王某明"},  // twice in the text
                   {"王某明说", ""},                               // no evidence
                   {"原告张某甲", ""},                             // 甲 is a stop character
                   {"原告张某，", ""},                             // no character after the mask
                   {"原告张某明某", ""},                           // 某 right after it
                   {"原告某张某明", ""},                           // 某 right before it
                   {"欧阳＊明，男", "[0,4)欧阳＊明"},  // compound surname, full-width star
                   {"", ""},
               });
}

TEST(MaskedNames, DottedNameNeedsTransliterationCharacters) {
  expect_cases(detect_dotted_names,
               {
                   {"努尔·买买提", "[0,6)努尔·买买提"},
                   {"我说努尔·买买提来了", "[2,8)努尔·买买提"},  // trimmed to the name
                   {"阿卜杜拉·买买提", ""},                      // 5 of 7 characters: under 80 %
                   {"张伟·李娜", ""},  // trimming leaves an empty first part
                   {"马丁·路德·金", ""},
                   {"努尔•买买提", "[0,6)努尔•买买提"},    // U+2022
                   {"努尔・买买提", "[0,6)努尔・买买提"},  // U+30FB
                   {"努尔·买", ""},  // the pattern needs two characters after the dot
                   {"", ""},
               });
}

TEST(MaskedNames, AttendanceLinesListTheirNames) {
  expect_cases(detect_attendee_names,
               {
                   {"　出　席　：张三、李四、王五（记录）", "[6,8)张三 [9,11)李四 [12,14)王五"},
                   {"参加:李四，王小二（主持）", "[3,5)李四 [6,9)王小二"},
                   {"出席：张三等人", ""},
                   {"出席：张三等、李四", "[3,6)张三等 [7,9)李四"},
                   {"会议记录\n与会人员：赵六 钱七", "[10,12)赵六 [13,15)钱七"},
                   {"本次出席：张三", ""},             // not at the start of a line
                   {"出席：于是、李四", "[6,8)李四"},  // the acceptance test still applies
                   // A line ending in CR LF ends at the CR and keeps its last name.
                   {"出席：张三、李四\r\n记录：王五\r\n", "[3,5)张三 [6,8)李四 [13,15)王五"},
                   {"出席：张三\r", ""},  // a lone CR is no line end
                   {"", ""},
               });
}

}  // namespace
}  // namespace kovra
