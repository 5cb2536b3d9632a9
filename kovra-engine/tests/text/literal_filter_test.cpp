#include "text/literal_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kovra/regex.h"
#include "text/regex_literals.h"

namespace kovra {
namespace {

TEST(RegexLiteralsTest, NamesTheLiteralsEveryMatchHolds) {
  struct Case {
    std::string pattern;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"abc", {"abc"}},
      {R"((?:发票代码|发票号码)\s?[:：]\s?(\d{8,20}))", {"发票代码", "发票号码"}},
      {"[ab]c", {"ac", "bc"}},
      {"a?b", {"b"}},
      {R"(\bdays\b)", {"days"}},
      {"(ab)+x*", {"ab"}},
      {"[^ab]x", {"x"}},
      {R"(x(?=abc))", {"x"}},
      {R"(\x{4E2D}\x41)", {"中A"}},
      {R"(号(?:楼|院)?)", {"号"}},
      {R"(\.)", {"."}},
      // A class of many non-ASCII characters, or of ranges of them: the first byte of one of them
      // (every character of 京津沪渝冀豫云辽黑湘皖鲁新苏浙赣鄂桂甘晋蒙陕吉闽贵粤青 starts
      // with E4 to E9; 一-龥 spans those first bytes too).
      {"[京津沪渝冀豫云辽黑湘皖鲁新苏浙赣鄂桂甘晋蒙陕吉闽贵粤青][\\p{Han}]{0,3}\\d",
       {"\xE4", "\xE5", "\xE6", "\xE7", "\xE8", "\xE9"}},
      {"x?[一-龥]", {"\xE4", "\xE5", "\xE6", "\xE7", "\xE8", "\xE9"}},
      {"[é-ÿ]", {"\xC3"}},
      // Nothing certain: a class or a repetition that may be absent, or a construct the
      // analysis does not read.
      {R"(\d{13,25})", {}},
      {"a|\\d", {}},
      {"(?:ab)?c?", {}},
      {"(?i)abc", {}},
      {R"(a\Kb)", {}},
      {R"((a)\1)", {}},
      {"[a-c]x?", {}},
      {"[^京津沪渝冀豫云辽黑湘皖鲁新苏浙赣鄂桂甘晋蒙陕吉闽贵粤青]", {}},  // negated
      {"[京津沪渝冀豫云辽黑湘皖鲁新苏浙赣鄂桂甘晋蒙陕吉闽贵粤青a]", {}},  // with an ASCII member
      {"[é-中]", {}},        // a range across encoded lengths
      {R"([\p{Han}])", {}},  // a property: whatever the tables hold
      {"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(required_literals(c.pattern), c.expected) << c.pattern;
  }
}

TEST(LiteralFilterTest, SaysNoOnlyForStringsThatCannotOccur) {
  const std::string text = "甲方：张三，联系电话 13800000000。";
  const LiteralFilter filter(text);
  struct Case {
    std::string literal;
    bool may;
  };
  const Case cases[] = {
      {"联系电话", true},
      {"甲方", true},
      {"0000", true},
      {"。", true},
      {"乙方", false},
      {"x", false},
      {"号码", false},
      {"张三李四", false},
      {std::string(text) + "!", false},  // longer than the text
  };
  for (const Case& c : cases) {
    EXPECT_EQ(filter.may_contain(c.literal), c.may) << c.literal;
  }
  EXPECT_TRUE(filter.covers(text));
  EXPECT_TRUE(filter.covers(std::string_view(text).substr(3, 6)));
  const std::string copy = text;
  EXPECT_FALSE(filter.covers(copy));
}

// Searches give the same matches with and without a filter, on the filtered text, on a part of
// it and on another text the filter does not cover.
TEST(LiteralFilterTest, SearchesFindTheSameWithTheFilterInstalled) {
  const std::string text = "合同编号：HT-2024-001，发票号码：12345678，地址：某某路12号";
  const std::string other = "乙方发票代码：87654321";
  const char* patterns[] = {R"((?:发票代码|发票号码)：(\d{8}))", R"(乙方)", R"(\d+号)",
                            R"(\bHT\b)"};
  for (const char* pattern : patterns) {
    const Regex re = Regex::builtin(pattern);
    const auto starts = [&](std::string_view subject) {
      std::vector<std::size_t> out;
      for (const RegexMatch& m : re.find_all(subject)) out.push_back(m.start);
      return out;
    };
    const auto plain_text = starts(text);
    const auto plain_part = starts(std::string_view(text).substr(0, 30));
    const auto plain_other = starts(other);
    const LiteralFilter filter(text);
    const ScopedLiteralFilter scope(filter);
    EXPECT_EQ(starts(text), plain_text) << pattern;
    EXPECT_EQ(starts(std::string_view(text).substr(0, 30)), plain_part) << pattern;
    EXPECT_EQ(starts(other), plain_other) << pattern;
  }
}

}  // namespace
}  // namespace kovra
