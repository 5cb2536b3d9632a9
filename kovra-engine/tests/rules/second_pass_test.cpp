#include "rules/second_pass.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kovra/regex.h"
#include "kovra/text.h"
#include "support/pass_cases.h"
#include "support/token_strings.h"

namespace kovra {
namespace {

using testing_support::rule;
using Case = testing_support::PassCase;

// Every span the pass appends for each text, in order.
void expect_cases(const std::vector<Case>& cases) {
  testing_support::expect_pass_cases(detect_rules_second_pass, cases);
}

std::string repeat(std::string_view piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

TEST(SecondPassTest, CaseAndDocumentNumbers) {
  expect_cases({
      {"（2023）京0105民初12345号", {rule(0, 19, Kind::CaseNo)}},
      // The clause ends at 据, two or more characters before the bracket.
      {"根据京政发〔2023〕12号", {rule(2, 14, Kind::DocNo)}},
      // Leading reference words are skipped.
      {"按照国办发〔2020〕5号文件", {rule(2, 13, Kind::DocNo)}},
      // Only one character between 了 and the bracket: the whole match is kept.
      {"发给了A〔2021〕3号", {rule(0, 12, Kind::DocNo)}},
      {"依据京房字2019第0123号", {rule(2, 15, Kind::DocNo)}},
      // A certificate of the 证字 form is also a document number from its issuer on.
      {"（京）建证字〔2019〕第12345号", {rule(3, 19, Kind::DocNo), rule(0, 19, Kind::OtherId)}},
  });
}

TEST(SecondPassTest, LabelledMeetingAndContractNumbers) {
  expect_cases({
      {"会议号：123 456 789", {rule(4, 15, Kind::OtherId)}},
      {"编号：XM-2023_001", {rule(3, 14, Kind::OtherId)}},
      // Labels are tried in their order: 订单号 before 订单, so 号 stays out of the value.
      {"订单号AB12345", {rule(3, 10, Kind::OtherId)}},
      // A dot must be followed by a letter or digit.
      {"编号：AB.12.34", {rule(3, 11, Kind::OtherId)}},
      {"编号：AB1.", {}},
      {"合同编号：京建字（2023）第A12号", {rule(5, 19, Kind::OtherId)}},
      // A waybill number is found by the label, courier and code patterns alike; a letter glued
      // to its end stops the courier pattern only.
      {"顺丰单号：SF1234567890123",
       {rule(5, 20, Kind::OtherId), rule(5, 20, Kind::OtherId), rule(5, 20, Kind::OtherId)}},
      {"顺丰单号：SF1234567890123X", {rule(5, 21, Kind::OtherId), rule(5, 21, Kind::OtherId)}},
  });
}

TEST(SecondPassTest, LongDigitStringsLookAtAsciiNeighboursOnly) {
  expect_cases({
      {"甲1234567890123乙", {rule(1, 14, Kind::OtherId)}},
      {"v1234567890123", {}},
      {"1234567890123.5", {}},
      {repeat("1", 26), {}},
      {repeat("1", 40), {}},
      // Full-width digits are digits, but they are no ASCII neighbours.
      {repeat("１", 30), {rule(0, 25, Kind::OtherId)}},
  });
}

TEST(SecondPassTest, BracketedNumbersThatReadAsDatesAreSkipped) {
  expect_cases({
      {"日期（20230115）", {}},
      {"日期(19991231)", {}},
      {"编号（20231315）", {rule(3, 11, Kind::OtherId)}},
      {"日期（20230015）", {rule(3, 11, Kind::OtherId)}},
      {"号（202301150）", {rule(2, 11, Kind::OtherId)}},
      // Eight full-width digits are longer than eight bytes: never a date.
      {"日期（２０２３０１１５）", {rule(3, 11, Kind::OtherId)}},
  });
}

TEST(SecondPassTest, CardTailsTakeTheirKindFromTheWordsBefore) {
  expect_cases({
      {"身份证尾号1234", {rule(5, 9, Kind::IdNumber)}},
      {"手机尾号为5678", {rule(5, 9, Kind::Phone)}},
      {"尾号：8888", {rule(3, 7, Kind::BankCard)}},
      {"银行卡后4位 6789", {rule(7, 11, Kind::BankCard)}},
      {"尾号12345", {}},
  });
}

TEST(SecondPassTest, UpperCaseCodesAndProvinceAccounts) {
  expect_cases({
      {"型号AB123456", {rule(2, 10, Kind::OtherId)}},
      {"A1234567", {}},
      {"A123456789", {rule(0, 10, Kind::OtherId)}},
      {"AB-12-34-56", {rule(0, 11, Kind::OtherId)}},
      {"xAB123456", {}},
      {"粤AB123456", {rule(0, 9, Kind::OtherId)}},
      {"京 AB123456", {rule(0, 10, Kind::OtherId)}},
      // Only the three Chinese characters right before the code are looked at.
      {"京甲乙丙AB123456", {rule(4, 12, Kind::OtherId)}},
      {"甲京乙AB123456", {rule(1, 11, Kind::OtherId)}},
      {"苏 123456789012", {rule(0, 14, Kind::OtherId)}},
      // A letter after the digits ends the account string but makes an upper-case code.
      {"苏 123456789012X", {rule(0, 15, Kind::OtherId)}},
  });
}

TEST(SecondPassTest, WebAddressesAndCapitalNames) {
  expect_cases({
      {"见https://example.com:8080/a/b?x=1&y=2。", {rule(1, 37, Kind::Url)}},
      {"访问www.example.com.cn/index.html", {rule(2, 31, Kind::Url)}},
      {"www.example", {}},
      {"JOHN SMITH先生", {rule(0, 10, Kind::Person)}},
      {"MARY ANN LEE", {rule(0, 12, Kind::Person)}},
      {"BANK OF CHINA", {}},
      {"AB CD", {}},
      {"xJOHN SMITH", {}},
  });
}

TEST(SecondPassTest, BuildingAndRoomDesignations) {
  expect_cases({
      {"3号楼2单元501室", {rule(0, 10, Kind::Address)}},
      {"5层6层", {}},
      {"1栋2层、", {rule(0, 4, Kind::Address)}},
      {"阳光花园楼3-2层5层", {rule(0, 11, Kind::Address)}},
  });
}

TEST(SecondPassTest, AppendsToTheListItIsGiven) {
  const TextIndex index = index_text("身份证尾号1234");
  std::vector<Span> spans = {rule(0, 3, Kind::Person)};
  detect_rules_second_pass(index, spans);
  EXPECT_EQ(spans, (std::vector<Span>{rule(0, 3, Kind::Person), rule(5, 9, Kind::IdNumber)}));

  EXPECT_TRUE(testing_support::run_pass(detect_rules_second_pass, "").empty());
}

// The byte loop finds exactly the upper-case codes of the pattern it stands for.
TEST(SecondPassTest, CodeRunsAreWhatTheirPatternMatches) {
  const Regex re = Regex::compile(R"([A-Z0-9]+(?:-[A-Z0-9]+)*)").value();
  std::vector<std::string> texts = {"",     "-",       "A-",      "-A",    "A--B",
                                    "A-B-", "AB-12-x", "京A-1 B", "a1-B2", "Ａ1-2"};
  for (std::string& t : testing_support::token_strings({"A", "Z", "0", "9", "-", "a", " ", "号"},
                                                       3000, 12, 20261218)) {
    texts.push_back(std::move(t));
  }
  for (const std::string& text : texts) {
    std::vector<std::pair<std::size_t, std::size_t>> expected;
    for (const RegexMatch& m : re.find_all(text, false)) expected.emplace_back(m.start, m.end);
    EXPECT_EQ(find_code_runs(text), expected) << text;
  }
}

}  // namespace
}  // namespace kovra
