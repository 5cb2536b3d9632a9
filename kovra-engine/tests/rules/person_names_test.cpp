#include "rules/person_names.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "kovra/regex.h"
#include "kovra/text.h"
#include "lexicon/surnames.h"
#include "rules/person_name_patterns.h"
#include "rules/person_name_words.h"

namespace kovra {
namespace {

// The spans as "[start,end)text" joined by blanks; every span must be a Person span of source
// Rule.
std::string describe(const TextIndex& index, const std::vector<Span>& spans) {
  std::string out;
  for (const Span& s : spans) {
    EXPECT_EQ(s.kind, Kind::Person);
    EXPECT_EQ(s.source, Source::Rule);
    if (!out.empty()) out += ' ';
    out += "[" + std::to_string(s.start) + "," + std::to_string(s.end) + ")" +
           text_slice(index, s.start, s.end);
  }
  return out;
}

std::string person_names(std::string_view text) {
  const TextIndex index = index_text(text);
  std::vector<Span> spans;
  detect_person_names(index, spans);
  return describe(index, spans);
}

struct Case {
  std::string_view text;
  std::string_view expected;
};

TEST(PersonNames, FindsNamesByLabelRoleTailHonorificAndTitle) {
  const Case cases[] = {
      // Forms of address end after the surname; the character the pattern needs is not kept.
      {"老张。", "[0,2)老张"},
      {"老张说明天来", "[0,2)老张"},
      {"问老张", "[1,3)老张"},  // the end of the text also ends a form of address
      // Labelled name, and the same name's last two characters again as 小 + surname 明.
      {"联系人：王小明，电话", "[4,7)王小明 [5,7)小明"},
      {"原告张某明，男", "[2,5)张某明"},
      // Role and lead words; ambiguous one-character surnames start no name there, compound
      // surnames still do.
      {"客户：王建国。", "[3,6)王建国"},
      {"请联系张三。", "[3,5)张三"},
      {"客户：和平。", ""},
      {"客户：司马光。", "[3,6)司马光"},
      // Possessive tails; a compound head of a three-character group is dropped.
      {"张三的电话是多少", "[0,2)张三"},
      {"宇文化的电话", "[1,3)文化"},
      // Honorifics (sub-pass D) come before the titles of sub-pass E, which find them again.
      {"王先生和李女士", "[0,3)王先生 [4,7)李女士 [0,3)王先生 [4,7)李女士"},
      // An enumeration sharing one title: the first name's title carries over to the names after
      // 、, also to characters that are no surname; the later names are found again as titles.
      {"张总、李总、赵总到场", "[0,2)张总 [3,5)李总 [6,8)赵总 [3,5)李总 [6,8)赵总"},
      {"张总、甲总、乙总到场", "[0,2)张总 [3,5)甲总 [6,8)乙总"},
      {"王律师、李律师", "[0,3)王律师 [4,7)李律师 [4,7)李律师"},
      // Words that only look like titled names.
      {"对方律师", ""},
      {"曾任局长", ""},
      {"王总额为十万元", ""},
      {"王董事会", ""},
      {"王工作", ""},
      {"三小时，", ""},
      {"在老家，", ""},
      // The acceptance test rejects a false beginning whichever sub-pass found it.
      {"姓名：于是", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(person_names(c.text), c.expected) << c.text;
  }
}

TEST(PersonNames, MarksHoldTheNameAndNothingOfItsNeighbours) {
  const Case cases[] = {
      // After a label, a value that is a name as it stands is the name, whole, also where one of
      // its characters never continues a name in running text (生 of 先生, 在, 理 of 经理).
      {"联系人：蔡楚生，电话", "[4,7)蔡楚生"},
      {"联系人：王在晋，电话", "[4,7)王在晋"},
      {"收件人：张理涛。", "[4,7)张理涛"},
      {"联系人：欧阳娜娜，电话", "[4,8)欧阳娜娜"},
      // A department before the name is left out; a title after it too.
      {"经办人：房产科王立新，电话", "[7,10)王立新"},
      {"经办人：财务部张三，", "[7,9)张三"},
      {"联系人：王五律师，", "[4,6)王五"},
      // A signature label asks for a name.
      {"乙方（签字）：张三\n日期", "[7,9)张三"},
      {"签字：赵六", "[3,5)赵六"},
      // Without a colon or a blank the label and the value may run together: no whole value.
      {"联系人王在晋，", ""},
      // A table's header line holds column headings, not names.
      {"编号 姓名 成绩\n1 张三 90", ""},
      {"姓名\t成绩\t电话", ""},
      {"姓名\t张三\t性别\t男", "[3,5)张三"},
      // A title after a full name: the name, not the title and never its last character alone.
      {"委托北京市金诚律师事务所赵明律师代理", "[12,14)赵明"},
      {"请王小明律师出庭", "[1,4)王小明"},
      {"对方王律师说", "[2,5)王律师"},
      // 时 after a numeral is the hour of a time.
      {"应在当日上午十时前电话告知", ""},
      {"于9时前电话告知", ""},
      // Names joined by 和, 与, 及 or 、 to a name before a possessive tail; 和 stays outside.
      {"张三和李四的电话", "[3,5)李四 [0,2)张三"},
      {"张三、王五和李四的电话", "[6,8)李四 [3,5)王五 [0,2)张三"},
      {"张三与李四的地址", "[3,5)李四 [0,2)张三"},
      {"客户和李四的电话", "[3,5)李四"},
      {"和珅的电话", "[0,2)和珅"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(person_names(c.text), c.expected) << c.text;
  }
}

TEST(PersonNames, LongEnumerationsStayLinear) {
  // Every name of a long list sharing one title is reported, each at most twice (once by the
  // walk of the first name, once as a title match of its own) instead of k times for the k-th.
  std::string text;
  constexpr std::size_t kNames = 20000;
  for (std::size_t i = 0; i < kNames; ++i) text += i == 0 ? "张总" : "、李总";
  const TextIndex index = index_text(text);
  std::vector<Span> spans;
  detect_person_names(index, spans);
  EXPECT_EQ(spans.size(), 2 * kNames - 1);
  std::vector<int> seen(kNames, 0);
  for (const Span& s : spans) {
    ASSERT_EQ(s.start % 3, 0u);
    ASSERT_EQ(s.end, s.start + 2);
    ++seen[s.start / 3];
  }
  for (std::size_t i = 0; i < kNames; ++i) EXPECT_GE(seen[i], 1) << "name " << i;
}

TEST(PersonNames, AcceptanceTestRejectsWordsThatStartLikeNames) {
  struct Accept {
    std::string_view text;
    std::uint64_t start, end;
    bool appended;
  };
  const Accept cases[] = {
      {"王小明", 0, 3, true},  {"于是他", 0, 2, false},  // false beginning
      {"对方来", 1, 3, false},                           // 方 ends the word 对方
      {"全在", 0, 2, false},                             // ambiguous surname and a phrase follower
      {"全明", 0, 2, true},  // ambiguous surname, but no phrase follower
      {"应", 0, 1, true},    // one character: no follower to test
  };
  for (const Accept& c : cases) {
    const TextIndex index = index_text(c.text);
    std::vector<Span> spans;
    push_person(index, spans, c.start, c.end);
    EXPECT_EQ(spans.size(), c.appended ? 1u : 0u) << c.text;
    if (!spans.empty()) {
      EXPECT_EQ(spans[0].start, c.start) << c.text;
      EXPECT_EQ(spans[0].end, c.end) << c.text;
    }
  }
}

TEST(PersonNames, PatternSurnamesDropTheAmbiguousOneCharacterSurnames) {
  std::string expected;
  std::string_view rest = SURNAMES;
  while (true) {
    const std::size_t bar = rest.find('|');
    const std::u32string entry = decode_utf8(rest.substr(0, bar));
    if (!(entry.size() == 1 && AMBIGUOUS_SURNAMES.find(entry[0]) != std::u32string_view::npos)) {
      if (!expected.empty()) expected += '|';
      expected += to_utf8(entry);
    }
    if (bar == std::string_view::npos) break;
    rest = rest.substr(bar + 1);
  }
  EXPECT_EQ(PATTERN_SURNAMES, expected);
}

TEST(PersonNames, NameCharIsHanWithoutTheStopCharacters) {
  const Result<Regex> re = Regex::compile("^" + name_char_class() + "$");
  ASSERT_TRUE(re);
  const auto matches = [&](char32_t c) {
    return re->find(to_utf8(std::u32string(1, c))).has_value();
  };
  for (std::u32string_view stops : {NAME_STOP_CHARS, NAME_TAIL_STOP_CHARS}) {
    for (char32_t c : stops) EXPECT_FALSE(matches(c)) << to_utf8(std::u32string(1, c));
  }
  for (char32_t c : std::u32string_view(U"明小伟某丽强")) {
    EXPECT_TRUE(matches(c)) << to_utf8(std::u32string(1, c));
  }
  EXPECT_TRUE(matches(U'\u3400'));  // Han beyond the basic block still counts
  EXPECT_FALSE(matches(U'a'));
  EXPECT_FALSE(matches(U'3'));
  EXPECT_FALSE(matches(U'\u3000'));
}

}  // namespace
}  // namespace kovra
