#include "rules/digit_runs.h"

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
  testing_support::expect_pass_cases(detect_digit_runs, cases);
}

TEST(DigitRunsTest, MobileNumbers) {
  expect_cases({
      {"电话 13812345678", {rule(3, 14, Kind::Phone)}},
      {"+86 138 1234 5678", {rule(0, 17, Kind::Phone)}},
      {"+8613812345678", {rule(0, 14, Kind::Phone)}},
      {"86-13812345678", {rule(0, 14, Kind::Phone)}},
      {"138—1234—5678", {rule(0, 13, Kind::Phone)}},
      {"138－1234－5678", {rule(0, 13, Kind::Phone)}},
      {"13812345678、13912345678", {rule(0, 11, Kind::Phone), rule(12, 23, Kind::Phone)}},
      // Letters right before: a small letter keeps a full mobile number, a capital kills it.
      {"a13812345678", {rule(1, 12, Kind::Phone)}},
      {"A13812345678", {}},
      {"a12812345678", {}},
      // A digit glued to "+86": the lone digit is nothing and the "+86" run is skipped.
      {"1+8613812345678", {}},
      // A digit right after the run (behind its X) skips it.
      {"13812345678X1", {}},
      // Ten digits: only after a mobile word, and an account word is tested first.
      {"1381234567", {}},
      {"手机 1381234567", {rule(3, 13, Kind::Phone)}},
      {"账号 1381234567", {rule(3, 13, Kind::BankCard)}},
      {"手机 1281234567", {}},
      {"13812345678901", {}},  // 14 digits without any word
      // Full-width digits do not form runs.
      {"１３８１２３４５６７８", {}},
  });
}

TEST(DigitRunsTest, Landlines) {
  expect_cases({
      {"+86 21 6123 4567", {rule(0, 16, Kind::Landline)}},
      {"010-61234567", {rule(0, 12, Kind::Landline)}},
      {"010 6123 4567", {rule(0, 13, Kind::Landline)}},
      {"01061234567", {}},
      {"传真：01061234567", {rule(3, 14, Kind::Landline)}},
      {"62345678", {}},
      {"电话 62345678", {rule(3, 11, Kind::Landline)}},
      {"分机：6234567", {rule(3, 10, Kind::Landline)}},
      {"手机 62345678", {}},
  });
}

TEST(DigitRunsTest, IdentityNumbers) {
  expect_cases({
      {"11010519491231002X", {rule(0, 18, Kind::IdNumber)}},
      {"号码11010519491231002x。", {rule(2, 20, Kind::IdNumber)}},
      {"110105 19491231 002X", {rule(0, 20, Kind::IdNumber)}},
      // A wrong check character needs a label; otherwise the card tests reject it.
      {"110105194912310021", {}},
      {"身份证号：   110105194912310021", {rule(8, 26, Kind::IdNumber)}},
      {"证件号110105194912310021", {rule(3, 21, Kind::IdNumber)}},
      // Fifteen digits only with a label.
      {"110105491231002", {}},
      {"身份证 110105491231002", {rule(4, 19, Kind::IdNumber)}},
  });
}

TEST(DigitRunsTest, CardAndAccountNumbers) {
  expect_cases({
      {"4111111111111111", {rule(0, 16, Kind::BankCard)}},
      {"4111111111111112", {}},
      {"卡号：4111111111111112", {rule(3, 19, Kind::BankCard)}},
      {"6222021234567890", {rule(0, 16, Kind::BankCard)}},  // fails Luhn, begins with 62
      {"4111 1111 1111 1111", {rule(0, 19, Kind::BankCard)}},
      {"12345678901234567890", {}},
      {"账号 12345678901234567890", {rule(3, 23, Kind::BankCard)}},
      {"A/C 12345678901234567890", {rule(4, 24, Kind::BankCard)}},
      {"开户银行：工商银行 1234567890123", {rule(10, 23, Kind::BankCard)}},
  });
}

TEST(DigitRunsTest, UnclassifiedRunsAreCutAtTheirSeparators) {
  expect_cases({
      // 23 digits as a whole are nothing; the first three pieces are a landline, the last a
      // mobile number.
      {"0571-8888 6666 13912345678", {rule(0, 14, Kind::Landline), rule(15, 26, Kind::Phone)}},
      {"13812345678 13912345678", {rule(0, 11, Kind::Phone), rule(12, 23, Kind::Phone)}},
      {"4111111111111111 1234", {rule(0, 16, Kind::BankCard)}},
      // Larger windows claim their pieces first: the last two pieces form a landline before
      // the card alone is tried, and windows over claimed pieces are passed over.
      {"4111111111111111 0571 88886666",
       {rule(17, 30, Kind::Landline), rule(0, 16, Kind::BankCard)}},
      // The piece after a "+" starts a window of its own.
      {"+86 1234 13812345678", {rule(9, 20, Kind::Phone)}},
  });
}

// The byte loop finds exactly the runs of the pattern it stands for, on edge cases and on many
// texts of the characters that start, continue or end a run.
TEST(DigitRunsTest, RunsAreWhatTheirPatternMatches) {
  const Regex re = Regex::compile(R"((?:\+?86[ \-]?)?[0-9](?:[ \-—－]?[0-9])*[Xx]?)").value();
  std::vector<std::string> texts = {
      "",     "+86",    "+86 ",     "+86-1",  "+861",   "86 x",   "+8 6",
      "1 -2", "1--2",   "1 2 3X",   "1—",     "1—2－3", "x+8613", "+++86 1",
      "12X9", "８６１", "电话86-1", "8686 1", "+86—1",  "1 ",     "-1-",
  };
  for (std::string& t : testing_support::token_strings(
           {"+", "8", "6", "1", "0", " ", "-", "—", "－", "X", "x", "a", "中", "\t"}, 3000, 12,
           20261218)) {
    texts.push_back(std::move(t));
  }
  for (const std::string& text : texts) {
    std::vector<std::pair<std::size_t, std::size_t>> expected;
    for (const RegexMatch& m : re.find_all(text, false)) expected.emplace_back(m.start, m.end);
    EXPECT_EQ(find_digit_runs(text), expected) << text;
  }
}

TEST(DigitRunsTest, EmptyAndDigitFreeTextsYieldNothing) {
  expect_cases({{"", {}}, {"没有号码", {}}, {"+86", {}}, {"x-y", {}}});
}

// Long runs of separated digits go through the piece fallback (its speed is a benchmark's
// business); every span it reports lies inside the text.
TEST(DigitRunsTest, LongSeparatedRunsGiveSpansInsideTheText) {
  std::string digits;
  for (int i = 0; digits.size() < 100'000; ++i) {
    digits += static_cast<char>('0' + i % 10);
    digits += ' ';
  }
  std::string dashes;
  while (dashes.size() < 100'000) dashes += "1-";
  dashes += '1';
  for (const std::string& text : {digits, dashes}) {
    const TextIndex index = index_text(text);
    std::vector<Span> spans;
    detect_digit_runs(index, spans);
    for (const Span& s : spans) EXPECT_LE(s.end, index.size());
  }
}

}  // namespace
}  // namespace kovra
