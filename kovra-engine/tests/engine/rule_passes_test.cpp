/*
 * Feeds short texts to the rule detector and checks the spans it reports. Each text is first
 * turned into a TextIndex by index_text, and detect_rules works from that index. Expected
 * positions count characters rather than UTF-8 bytes, and ends are exclusive.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "kovra/engine.h"
#include "kovra/text.h"

namespace kovra {
namespace {

using ::testing::Contains;
using ::testing::Each;
using ::testing::Field;
using ::testing::Not;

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
  // Contains tolerates further spans, so a text with two numbers takes two rows, one for each
  // expected span.
  for (const Expectation& c : cases) {
    const TextIndex index = index_text(c.text);
    EXPECT_THAT(detect_rules(index), Contains(c.span)) << c.text;
  }
}

TEST(RuleDetectorTest, CardNumberFailingLuhnWithoutLabelIsNoCard) {
  // The last digit 2 makes the Luhn sum 31 instead of 30. The same digits do count as a card in
  // the table above, where 卡号 precedes them.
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
  // The full-width comma is character 11, so the second number starts at 12.
  const auto first = std::find(spans.begin(), spans.end(), Span{0, 11, Kind::Phone});
  const auto second = std::find(spans.begin(), spans.end(), Span{12, 23, Kind::Phone});
  EXPECT_LT(first, second);
}

}  // namespace
}  // namespace kovra
