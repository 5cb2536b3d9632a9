#include "quantities/quantities.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "kovra/text.h"
#include "lexicon/numerals.h"
#include "quantities/quantity_words.h"
#include "quantity_test_util.h"

namespace kovra {
namespace {

using quantity_test::describe;
using quantity_test::of_kind;
using quantity_test::rule;

std::vector<Span> quantities(std::string_view text) {
  return quantity_test::run(detect_quantities, text);
}

// The spans of one kind that detect_quantities reports for a text.
struct Case {
  std::string_view text;
  std::vector<Span> expected;
};

void expect_kind(Kind kind, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const std::vector<Span> got = of_kind(quantities(c.text), kind);
    EXPECT_EQ(got, c.expected) << c.text << "\n  got: " << describe(got)
                               << "\n  expected: " << describe(c.expected);
  }
}

TEST(QuantitiesTest, MoneyAmounts) {
  const Kind M = Kind::Money;
  expect_kind(M, {
                     // A currency word and the amount after it; the unit pattern adds the
                     // amount from its first digit.
                     {"人民币5,000元", {rule(0, 9, M), rule(3, 9, M)}},
                     {"RMB 3.5万", {rule(0, 8, M)}},  // the unit is optional after a sign
                     {"共计¥1,200.50元整", {rule(2, 13, M), rule(3, 13, M)}},
                     {"$2023.12", {rule(0, 8, M)}},
                     {"3-5万元", {rule(0, 5, M)}},
                     {"1至2元", {rule(0, 4, M)}},
                     {"2023.12元", {rule(0, 8, M)}},
                     // Chinese numerals need a digit value; one numeral alone only as 十 or 拾.
                     {"十元", {rule(0, 2, M)}},
                     {"二十元", {rule(0, 3, M)}},
                     {"贰仟伍佰元整", {rule(0, 6, M)}},
                     {"百元", {}},
                     {"三元", {}},
                     {"第十元", {}},
                     // Neighbours: a letter before, a digit after.
                     {"v2.5元", {}},
                     {"5元3", {}},
                     {"第5元", {}},
                 });
}

TEST(QuantitiesTest, Dates) {
  const Kind D = Kind::Date;
  expect_kind(D, {
                     // The time of day belongs to the date; the month-and-day pattern adds
                     // another span from the month.
                     {"2024年3月5日 14:30", {rule(0, 15, D), rule(5, 15, D)}},
                     {"2024年3月", {rule(0, 7, D)}},
                     {"2024-3-5", {rule(0, 8, D)}},
                     {"2024/03/05 08:00:00", {rule(0, 19, D)}},
                     {"二〇二四年三月五日", {rule(0, 9, D)}},
                     {"于3月5日下午", {rule(1, 5, D)}},
                     {"2023.12", {rule(0, 7, D)}},
                     {"2023.12元", {}},
                     {"2023.12%", {}},
                     {"$2023.12", {}},
                     {"v2023.12", {}},
                     {"2023.13", {}},
                     {"March 5, 2024", {rule(0, 13, D)}},
                     {"5th March 2024", {rule(0, 14, D)}},
                     {"Sept. 30 2023", {rule(0, 13, D)}},
                     {"x2024-3-5", {}},
                     {"2024-3-512", {}},
                 });
}

TEST(QuantitiesTest, Numbers) {
  const Kind N = Kind::Number;
  expect_kind(N, {
                     {"12.5%", {rule(0, 5, N)}},
                     {"-3 个百分点", {rule(0, 7, N)}},
                     {"25bp", {rule(0, 4, N)}},
                     {"百分之三十", {rule(0, 5, N)}},
                     {"3万人", {rule(0, 3, N)}},
                     {"2亿元", {rule(0, 3, N)}},
                     {"产能50万吨/年", {rule(2, 8, N)}},
                     {"120平方米", {rule(0, 6, N)}},
                     {"9个", {}},  // a count needs two digits
                     {"12个", {rule(0, 3, N)}},
                     {"1,234,567.89", {rule(0, 12, N)}},
                     {"30 working days", {rule(0, 15, N)}},
                     {"a12个", {}},
                     {"第12个", {}},
                 });
}

TEST(QuantitiesTest, Durations) {
  const Kind N = Kind::Number;
  expect_kind(N, {
                     {"30日内", {rule(0, 4, N)}},
                     {"三个月内", {rule(0, 4, N)}},
                     {"5年内", {rule(0, 3, N)}},
                     {"两周内", {rule(0, 3, N)}},
                     {"3天", {rule(0, 2, N)}},
                     // A short bare duration needs a deadline word within 12 characters.
                     {"三天", {}},
                     {"期限为三天", {rule(3, 5, N)}},
                     {"期限为十二个月份", {rule(3, 7, N)}},
                     // Years and days of dates are not durations.
                     {"2023年", {}},
                     {"2023年内", {}},
                     {"3月3日", {}},
                     {"5日3月", {}},
                     {"三年5月", {}},
                 });
}

TEST(QuantitiesTest, NoQuantityReachesIntoTheNextLine) {
  expect_kind(Kind::Number, {
                                {"乙方（签字）：张三\n日期：", {}},
                                {"合同期限三\n年", {}},
                            });
  expect_kind(Kind::Money,
              {
                  {"金额：5000\n元", {}},
                  {"人民币 5000 元", {rule(0, 10, Kind::Money), rule(4, 10, Kind::Money)}},
              });
  expect_kind(Kind::Date,
              {
                  {"2024年3月1日\n10:00", {rule(0, 9, Kind::Date), rule(5, 9, Kind::Date)}},
                  {"2024年3月1日 10:00", {rule(0, 15, Kind::Date), rule(5, 15, Kind::Date)}},
              });
}

// The whole output of a few texts, pinning the order of the passes: money, Chinese money,
// dotted months, English dates, calendar dates, numbers, durations, table cells.
TEST(QuantitiesTest, PassesAppendInTheirOrder) {
  const struct {
    std::string_view text;
    std::vector<Span> expected;
  } cases[] = {
      {"2亿元", {rule(0, 3, Kind::Money), rule(0, 3, Kind::Number)}},
      {"2024年3月5日 14:30", {rule(0, 15, Kind::Date), rule(5, 15, Kind::Date)}},
      {"March 5, 2024；2023.12；十元；3天",
       {rule(22, 24, Kind::Money), rule(14, 21, Kind::Date), rule(0, 13, Kind::Date),
        rule(25, 27, Kind::Number)}},
      {"金额\t备注\n20万元\t无\n300\t无",
       {rule(6, 10, Kind::Money), rule(6, 10, Kind::Number), rule(13, 16, Kind::Money)}},
  };
  for (const auto& c : cases) {
    const std::vector<Span> got = quantities(c.text);
    EXPECT_EQ(got, c.expected) << c.text << "\n  got: " << describe(got)
                               << "\n  expected: " << describe(c.expected);
  }
}

// Ages and ethnic groups belong to the labelled-identifier pass; the quantity pass must not
// report anything over them.
TEST(QuantitiesTest, PersonalDetailsAreNotQuantities) {
  for (const std::string_view text : {"张三，男，35岁，汉族", "年龄：35", "3岁半", "28周岁"}) {
    const std::vector<Span> got = quantities(text);
    EXPECT_TRUE(got.empty()) << text << "\n  got: " << describe(got);
  }
}

TEST(QuantitiesTest, EmptyAndHostileTextsStayInRange) {
  EXPECT_TRUE(quantities("").empty());
  std::string dots;
  for (int i = 0; i < 20000; ++i) dots += "a.1.";
  std::string digits;
  for (int i = 0; i < 20000; ++i) digits += "12 ";
  std::string mixed = "合同金额\t备注\r\n ¥1,200 \t付款期限30日内，2024年3月5日起\r\n\r\n";
  for (const std::string* text : {&dots, &digits, &mixed}) {
    const TextIndex index = index_text(*text);
    std::vector<Span> spans;
    detect_quantities(index, spans);
    for (const Span& s : spans) {
      EXPECT_LT(s.start, s.end);
      EXPECT_LE(s.end, index.size());
      EXPECT_EQ(s.source, Source::Rule);
    }
  }
}

TEST(QuantityWordsTest, NumeralListMatchesItsPatternPiece) {
  EXPECT_EQ(CHINESE_NUMBER, "[" + to_utf8(CHINESE_NUMBER_CHARS) + "]+");
}

}  // namespace
}  // namespace kovra
