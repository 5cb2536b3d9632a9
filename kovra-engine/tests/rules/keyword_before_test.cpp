#include "rules/keyword_before.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kovra {
namespace {

constexpr std::u32string_view kIdWords[] = {U"身份证", U"证件号", U"身份号"};

TEST(KeywordBeforeTest, ReadsTheLastTwelveNonWhiteCharactersOfTwentyFour) {
  struct Case {
    std::u32string text;  // the position tested is the end of the text
    bool found;
  };
  const std::u32string blanks21(21, U' ');
  const Case cases[] = {
      {U"", false},
      {U"身份证", true},
      {U"身份证号：", true},
      // White space does not use up the twelve characters, only the 24-character reach.
      {U"身份证号：" + std::u32string(12, U' '), true},
      {U"身份证" + blanks21, true},          // the label opens the 24 characters
      {U"身份证" + blanks21 + U" ", false},  // its first character is out of reach
      // Twelve non-white characters at most: nine after the label still leave it whole.
      {U"身份证abcdefghi", true},
      {U"身份证abcdefghij", false},
      // White space inside a label is removed before the comparison.
      {U"身份 证", true},
      {U"身份\u3000证：", true},
      {U"证件", false},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(keyword_before(c.text, c.text.size(), kIdWords), c.found) << "case " << i;
  }
}

TEST(KeywordBeforeTest, PositionBoundsAndComparison) {
  const std::u32string_view text = U"电话 13812345678";
  EXPECT_FALSE(keyword_before(text, 0, {U"电话", U""}));
  EXPECT_FALSE(keyword_before(text, 1, {U"电话"}));  // only 电 lies before position 1
  EXPECT_TRUE(keyword_before(text, 3, {U"电话"}));
  EXPECT_TRUE(keyword_before(text, 100, {U"1234"}));  // a position past the end reads the end
  EXPECT_TRUE(keyword_before(U"Tel:", 4, {U"Tel"}));
  EXPECT_FALSE(keyword_before(U"TEL:", 4, {U"Tel", U"tel"}));  // case-sensitive
}

}  // namespace
}  // namespace kovra
