#include "rules/rule_detector.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "text/text_index.h"

namespace kovra {
namespace {

using ::testing::Contains;
using ::testing::Each;
using ::testing::Field;
using ::testing::Not;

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

struct Expectation {
  std::string_view text;
  Span span;
};

TEST(RuleDetectorTest, FindsNumbersAtCharacterPositions) {
  const Expectation cases[] = {
      {"电话 13812345678", {3, 14, Kind::Phone, Source::Rule}},
      {"11010519491231002X", {0, 18, Kind::IdNumber, Source::Rule}},
      {"4111111111111111", {0, 16, Kind::BankCard, Source::Rule}},
      {"卡号：4111111111111112", {3, 19, Kind::BankCard, Source::Rule}},
      {"0571-8888 6666 13912345678", {0, 14, Kind::Landline, Source::Rule}},
      {"0571-8888 6666 13912345678", {15, 26, Kind::Phone, Source::Rule}},
  };
  for (const Expectation& c : cases) {
    const TextIndex index = index_text(c.text);
    EXPECT_THAT(detect_rules(index), Contains(c.span)) << c.text;
  }
}

TEST(RuleDetectorTest, CardNumberFailingLuhnWithoutLabelIsNoCard) {
  const TextIndex index = index_text("4111111111111112");
  EXPECT_THAT(detect_rules(index), Not(Contains(Field(&Span::kind, Kind::BankCard))));
}

TEST(RuleDetectorTest, EmptyTextYieldsNothing) {
  const TextIndex index = index_text("");
  EXPECT_TRUE(detect_rules(index).empty());
}

TEST(RuleDetectorTest, KeepsRepeatedFindingsInTextOrderWithRuleSource) {
  const TextIndex index = index_text("13812345678，13812345678");
  const std::vector<Span> spans = detect_rules(index);
  EXPECT_THAT(spans, Each(Field(&Span::source, Source::Rule)));
  EXPECT_THAT(spans, Contains(Span{0, 11, Kind::Phone, Source::Rule}));
  EXPECT_THAT(spans, Contains(Span{12, 23, Kind::Phone, Source::Rule}));
  const auto first = std::find(spans.begin(), spans.end(), Span{0, 11, Kind::Phone});
  const auto second = std::find(spans.begin(), spans.end(), Span{12, 23, Kind::Phone});
  EXPECT_LT(first, second);
}

}  // namespace
}  // namespace kovra
