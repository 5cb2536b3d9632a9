#include "text/literal_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kovra/regex.h"
#include "kovra/text.h"
#include "text/byte_chain.h"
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
      {"x(?:|ab)y", {"xaby", "xy"}},  // every alternative counts, the empty one too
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
      // Case folding: the folded part gives no literals, the rest keeps its own.
      {"ab(?i:cd)e", {"ab"}},
      {"(?i)ab(?-i)cde", {"cde"}},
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

// True unless the filter over `text` rules out some chain set of `pattern` (as handed to its
// back end) or finds no place for the chain of its whole match.
bool chains_allow(std::string_view pattern, const std::string& text) {
  const LiteralFilter filter(text);
  const PatternNeeds needs = required_needs(Regex::builtin(pattern).translated());
  for (const ByteChains& set : needs.chains) {
    bool any = false;
    for (const ByteChain& chain : set) any = any || filter.may_hold(chain);
    if (!any) return false;
  }
  return !needs.whole || filter.occurs(*needs.whole);
}

// The chains rule out texts by the byte pairs and runs a match would need, in ASCII and in
// characters of several bytes.
TEST(ByteChainTest, RulesOutTextsWithoutThePairsOrRunsAMatchNeeds) {
  struct Case {
    std::string pattern;
    std::string text;
    bool may;
  };
  const Case cases[] = {
      // Runs of one class, in ASCII and in digits of two bytes.
      {R"(\d{13,25})", "call 1234567890 now", false},
      {R"(\d{13,25})", "id 1234567890123", true},
      {R"(\d{13,25})", "٠١٢٣٤٥٦٧٨٩٠١٢", true},
      {"[0-9A-Z]{2}[0-9]{6}[0-9A-Z]{10}", "AB123456 CDEFGHIJKL", false},
      {"[0-9A-Z]{2}[0-9]{6}[0-9A-Z]{10}", "AB123456CDEFGHIJKL", true},
      {"[A-Z]{2}[0-9]{6}", "AB12345 and 1234567", false},
      // Pairs the steps need one after the other.
      {R"(\d{1,3}(?:,\d{3})+)", "in 2024, we met 3 of them", false},
      {R"(\d{1,3}(?:,\d{3})+)", "paid 1,234 in all", true},
      {"[EeGg][0-9]{8}", "see E 12345678 there", false},
      {"[EeGg][0-9]{8}", "see E12345678 there", true},
      {R"((?:[qQ]{2}|扣扣)\s*\d)", "quite equal 5", false},
      {R"((?:[qQ]{2}|扣扣)\s*\d)", "扣扣 5", true},
      {R"((?:HCA|HCMP)[ \t]?\d{1,6})", "HC A 12 and HCM 3", false},
      {R"((?:HCA|HCMP)[ \t]?\d{1,6})", "case HCMP 12", true},
      {R"(\b\d+ (?:days|weeks)\b)", "for 30 days", true},
      {R"(x\p{Han})", "x y", false},
      {R"(x\p{Han})", "x中", true},
      {R"([（(]\d{3})", "（123）", true},
      {R"([（(]\d{3})", "(12) 345", false},
      // Case folding: both cases of a letter, triples of letters.
      {R"((?i:\b(?:action|claim)[ \t]+no))", "the CLAIM No 5", true},
      {R"((?i:\b(?:action|claim)[ \t]+no))", "an actor, aim, lion and no", false},
      {"(?i)[a-c]x", "BX", true},
      {"(?i)[a-c]x", "dx", false},
      // The whole chain matched around its rarest step: pairs and runs occur, but not in order.
      {R"(\d{8,}(?:\s?[,;]\s?\d{8,}){2,})", "acct 1234567890 and, 12345678 x", false},
      {R"(\d{8,}(?:\s?[,;]\s?\d{8,}){2,})", "12345678, 23456789;34567890", true},
      {R"((?:\d{1,3}\.){3}\d{1,3})", "USD 30144.00 and 1.5, v2.0.1", false},
      {R"((?:\d{1,3}\.){3}\d{1,3})", "host 10.0.0.1 up", true},
      {R"((?:19|20)\d{2}[-/.]\d{1,2}[-/.]\d{1,2})", "on 2024-05 and 05-06, 1999.", false},
      {R"((?:19|20)\d{2}[-/.]\d{1,2}[-/.]\d{1,2})", "电话 2024年 on 2024/5/06", true},
      // Steps that may be empty, any character, a line feed under (?s), a negated class.
      {"ab?c", "ac", true},
      {"a[0-9]?c", "a c", false},
      {"(?s)a.b", "a\nb", true},
      {"a.b", "a中b", true},
      {"a[^x]b", "a\nb", true},
      {"a[^x]b", "ab", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(chains_allow(c.pattern, c.text), c.may) << c.pattern << " / " << c.text;
  }
}

// Wherever a pattern matches, its chains allow the text: over patterns of every construct the
// analysis reads and texts in several scripts, with and without matches.
TEST(ByteChainTest, NeverRulesOutATextThePatternMatches) {
  const char* patterns[] = {
      R"(\d{8,}(?:\s?-\s?\d{8,})?(?:\s?[,，、;；]\s?\d{8,}){2,})",
      R"((?:\d{1,3}\.){3}\d{1,3})",
      R"((?:19|20)\d{2}[-/.]\d{1,2}[-/.]\d{1,2})",
      R"(\b\d{3}-\d{2}-\d{4}\b)",
      R"([A-Z]{2,}(?: [A-Z]{2,}){1,3})",
      R"(\p{Han}[（(](\d{8,12})[）)])",
      R"([“"「『]([^”"」』\n、，,]{2,16})[”"」』]\s*(?:APP|App|app|软件))",
      R"(\w+@\w+\.\w{2,})",
      R"((?:联系人|姓名)[：:]\s*([\p{Han}·]{2,4}))",
      R"([^\s]{3}\s[^\s]{3})",
      R"((?:ab|cde)?f+\S)",
      R"(.{5}x)",
      R"((?i)kelvin)",
      R"((?i:sk)\d)",
      R"((?i:[a-z]{3})x)",
      R"((?i)\bcase\s+no\b)",
  };
  const char* texts[] = {
      "12345678, 23456789; 34567890 and 12345678-87654321，11111111、22222222",
      "ip 192.168.0.1 on 2024-05-06 and 2024.5.6, ssn 123-45-6789",
      "ABC DEF GHI and AB CD",
      "某公司（12345678）与“微信”软件，“快手” app",
      "mail: ab_c@ex1.com; 联系人：张三 姓名:李·四",
      "ééé ααα cdeff! ffx ab\n12345x",
      "٠١٢٣٤٥٦٧٨٩٠١٢, ١٢٣٤٥٦٧٨٩",
      "plain words only here",
      "\u212Aelvin ſk1 ſK2 ſ\u212A3 abcx ÅÄÖx CASE No",
  };
  std::size_t matched = 0;
  for (const char* pattern : patterns) {
    const Regex re = Regex::builtin(pattern);
    for (const char* text : texts) {
      if (!re.find(text)) continue;
      ++matched;
      EXPECT_TRUE(chains_allow(pattern, text)) << pattern << " / " << text;
    }
  }
  EXPECT_GE(matched, 12u);  // the table keeps pairs that match
}

// The same over texts drawn from a small alphabet of digits, letters, separators and Chinese
// characters, where the chains' steps meet in every order.
TEST(ByteChainTest, NeverRulesOutARandomTextThePatternMatches) {
  const std::u32string alphabet = U"0123456789.,;-/ :：aAbBqQ发票号码（）()中文";
  const char* patterns[] = {
      R"((?:发票代码|发票号码)[:：]\s?(\d{2,8}))", R"(\p{Han}[（(](\d{2,4})[）)])",
      R"(\d{2,}(?:\s?[,;，]\s?\d{2,}){2,})",       R"((?:\d{1,3}\.){3}\d{1,3})",
      R"((?:19|20)?\d{1,2}[-/.]\d{1,2})",          R"((?i:ab|qq)\s*\d+)",
      R"([A-Z]{2,}(?: [A-Z]{2,}){1,3})",           R"(\b\d+ (?:ab|ba)?(?:q|qq)\b)",
  };
  std::uint32_t state = 20261218;
  const auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  std::size_t matched = 0;
  for (int round = 0; round < 400; ++round) {
    std::u32string chars;
    const std::size_t length = next() % 40;
    for (std::size_t i = 0; i < length; ++i) chars.push_back(alphabet[next() % alphabet.size()]);
    const std::string text = to_utf8(chars);
    for (const char* pattern : patterns) {
      if (!Regex::builtin(pattern).find(text)) continue;
      ++matched;
      EXPECT_TRUE(chains_allow(pattern, text)) << pattern << " / " << text;
    }
  }
  EXPECT_GE(matched, 50u);  // the alphabet keeps texts that match
}

// Searches give the same matches with and without a filter, on the filtered text, on a part of
// it and on another text the filter does not cover.
TEST(LiteralFilterTest, SearchesFindTheSameWithTheFilterInstalled) {
  const std::string text = "合同编号：HT-2024-001，发票号码：12345678，地址：某某路12号";
  const std::string other = "乙方发票代码：87654321";
  const char* patterns[] = {R"((?:发票代码|发票号码)：(\d{8}))",
                            R"(乙方)",
                            R"(\d+号)",
                            R"(\bHT\b)",
                            R"(\d{9})",
                            R"([A-Z]{2}-\d{4})"};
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
