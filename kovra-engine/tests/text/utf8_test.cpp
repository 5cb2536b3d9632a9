/*
 * Checks the UTF-8 helpers and the Unicode character classes on short literals. Byte strings go
 * through validation, repair, decoding and prefixing, and single code points through the class
 * tests; trimming and line splitting are checked on whole strings.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "kovra/text.h"

namespace kovra {
namespace {

TEST(Utf8Test, ValidationRejectsIllFormedSequences) {
  struct Case {
    std::string input;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"abc中文😀", true},
      {"\xC0\xAF", false},          // overlong
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
      {"\xE4\xB8", false},          // truncated
      {"\x80", false},              // lone continuation
  };
  for (const Case& c : cases)
    EXPECT_EQ(utf8_valid(c.input), c.valid) << testing::PrintToString(c.input);
}

TEST(Utf8Test, RepairReplacesEachIllFormedPartOnce) {
  // The literals are split because a hex escape takes in all hex digits that follow, and b is one
  // of them. A truncated sequence such as E4 B8 becomes one U+FFFD (EF BF BD), not one for each
  // byte.
  EXPECT_EQ(utf8_repair("a\xFF"
                        "b"),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(utf8_repair("\xE4\xB8"
                        "x"),
            "\xEF\xBF\xBD"
            "x");
  EXPECT_EQ(utf8_repair("中文"), "中文");
}

TEST(Utf8Test, EncodeAndDecodeRoundTrip) {
  const std::u32string chars = U"a中😀\u00e9";
  EXPECT_EQ(decode_utf8(to_utf8(chars)), chars);
  EXPECT_EQ(utf8_length("a中😀"), 3u);
}

TEST(Utf8Test, PrefixCountsCodePointsNotBytes) {
  // Three code points here are 1 + 3 + 4 = 8 bytes. A count past the end returns the whole text.
  EXPECT_EQ(utf8_prefix("a中😀b", 3), "a中😀");
  EXPECT_EQ(utf8_prefix("a中", 5), "a中");
  EXPECT_EQ(utf8_prefix("中", 0), "");
}

TEST(UnicodeTest, ClassesStayApart) {
  EXPECT_TRUE(is_han(U'中'));
  EXPECT_FALSE(is_han(U'㐀'));  // Han script, but outside U+4E00..U+9FFF
  EXPECT_TRUE(is_white_space(U'\u3000'));
  EXPECT_FALSE(is_white_space(U'\u200b'));
  EXPECT_TRUE(is_alphanumeric(U'中'));
  EXPECT_TRUE(is_alphanumeric(U'５'));
  EXPECT_FALSE(is_alphanumeric(U'（'));
  EXPECT_FALSE(is_ascii_alnum(U'５'));
  EXPECT_TRUE(is_decimal_digit(U'５'));
}

TEST(UnicodeTest, TrimRemovesUnicodeWhiteSpaceAtBothEnds) {
  EXPECT_EQ(trim_white("\u3000 张三\t\n"), "张三");
  EXPECT_EQ(trim_white(" \u00a0 "), "");
  EXPECT_EQ(trim_white("a b"), "a b");
  EXPECT_EQ(trim_white(std::u32string_view(U" 中 ")), U"中");
}

TEST(UnicodeTest, LinesSplitAtLineFeedsWithTheirCarriageReturns) {
  // A line feed ends a line and does not open another, so "a\n" is one line, while "a\n\nb" has an
  // empty one in the middle.
  const struct Case {
    std::string_view text;
    std::vector<std::string_view> lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\n\nb", {"a", "", "b"}},
      {"a\r", {"a\r"}},  // a carriage return without a line feed stays
      {"\n", {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(split_lines(c.text), c.lines) << c.text;
}

}  // namespace
}  // namespace kovra
