#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "kovra/text.h"
#include "quantities/quantities.h"
#include "quantities/quantity_passes.h"
#include "quantity_test_util.h"

namespace kovra {
namespace {

using quantity_test::describe;

Span money(std::uint64_t start, std::uint64_t end) {
  return quantity_test::rule(start, end, Kind::Money);
}

TEST(MoneyColumnsTest, MarksAmountCellsUnderMoneyHeaders) {
  const struct {
    std::string_view text;
    std::vector<Span> expected;
  } cases[] = {
      // Amounts under 金额 are marked; zero amounts and dashes are not; a blank line ends the
      // table, so the last line has no header.
      {"项目\t金额\n办公\t¥1,200.00\n差旅\t-300\n其他\t0.00\n备注\t—\n\n办公\t500",
       {money(9, 18), money(22, 26)}},
      // A one-cell line keeps the header; blanks around a cell are not part of the amount.
      {"金额\t项目\n小计\n 100 \t笔", {money(10, 13)}},
      // A header-like line that holds an amount is a data line: column 1 stays the money column.
      {"金额\t数量\n备注\t合计\t100\n200\t300", {money(16, 19)}},
      // A line that ends in CR LF ends at the CR: the 16-character header cell still counts,
      // and offsets run on past the CR.
      {"备注\t金额AAAAAAAAAAAAAA\r\n无\t1,200\r\n", {money(23, 28)}},
      // A cell longer than 16 characters is no header.
      {"金额AAAAAAAAAAAAAAA\t备注\n1,200\t无", {}},
      // Data before any header, and amounts with other text, are not marked.
      {"1,200\t无\n金额\t备注\n12元\t无\n1.5万\t无", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    const std::vector<Span> got = quantity_test::run(detect_money_columns, c.text);
    EXPECT_EQ(got, c.expected) << c.text << "\n  got: " << describe(got)
                               << "\n  expected: " << describe(c.expected);
  }
}

TEST(MoneyColumnsTest, LooksLikeAmount) {
  const struct {
    std::u32string_view cell;
    bool expected;
  } cases[] = {
      {U"¥1,200.00", true}, {U"-300", true},  {U"  ￥-¥5 ", true}, {U"1，000", true},
      {U"1.2.3", true},     {U"—", false},    {U"-", false},       {U"", false},
      {U" ", false},        {U"，.", false},  {U"12元", false},    {U"１２", false},
      {U"1 200", false},    {U"+300", false}, {U"5-", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(looks_like_amount(c.cell), c.expected) << to_utf8(c.cell);
  }
  EXPECT_TRUE(looks_like_amount(std::string_view("￥3,000")));
  EXPECT_FALSE(looks_like_amount(std::string_view("约3,000")));
}

}  // namespace
}  // namespace kovra
