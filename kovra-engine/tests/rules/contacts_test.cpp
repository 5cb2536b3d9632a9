/*
 * Checks the passes that find contact details, identity codes, plates and masked or listed
 * numbers. Most tests are tables that pair a text with the exact spans one pass must append, as
 * half-open character ranges with a kind; an empty list means the text must yield nothing. The
 * landline tail tests work differently: that pass appends nothing but lengthens spans already in
 * the vector, so they either seed a span by hand or run the digit-run pass first.
 */
#include "rules/contacts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "kovra/text.h"
#include "rules/digit_runs.h"
#include "rules/landline_tails.h"
#include "rules/masked_ids.h"
#include "rules/number_lists.h"
#include "support/pass_cases.h"

namespace kovra {
namespace {

using Pass = void (*)(const TextIndex&, std::vector<Span>&);

using testing_support::describe;
using testing_support::Pass;
using testing_support::rule;
using Case = testing_support::PassCase;

// The braced tables at the call sites have no type of their own; this parameter type turns them
// into a vector of Case.
void expect_cases(Pass pass, const std::vector<Case>& cases) {
  testing_support::expect_pass_cases(pass, cases);
}

// A landline span includes the brackets and the blank inside the number: in the first text （ is
// character 2 and the last digit is 15, so the end is 16. The area code needs its leading zero, so
// （10） fails, and five digits after the bracket are too few. For emails, the Chinese full stop
// after the address stays outside the span, and Han characters before the @ do not serve as the
// local part.
TEST(ContactsTest, BracketedLandlinesAndEmails) {
  expect_cases(detect_bracketed_landlines,
               {
                   {"电话（010）6234 5678", {rule(2, 16, Kind::Landline)}},
                   {"(0755)12345678", {rule(0, 14, Kind::Landline)}},
                   {"（010）62345", {}},
                   {"（10）62345678", {}},
               });
  expect_cases(detect_emails, {
                                  {"邮箱:zhang.san@example.com.cn。", {rule(3, 27, Kind::Email)}},
                                  {"a@b.c", {}},
                                  {"用户@example.com", {}},
                              });
}

// The label with its colon is nine characters, so an 18-character code after it covers 9 to 27.
// The codes ending in Y43 and Y44 differ in the last character alone, which isolates the check
// character. Han characters and Chinese punctuation may touch the code, as in the 代码 case; ASCII
// letters and digits may not.
TEST(ContactsTest, CreditCodesNeedCheckCharacterAndBoundaries) {
  expect_cases(detect_credit_codes,
               {
                   {"统一社会信用代码：91350100M000100Y43", {rule(9, 27, Kind::CreditCode)}},
                   {"统一社会信用代码：91350100M000100Y44", {}},  // wrong check character
                   // A valid identity number is a credit code only after a code label.
                   {"110101198001010299", {}},
                   {"统一社会信用代码：110101198001010299", {rule(9, 27, Kind::CreditCode)}},
                   {"税号 110101198001010299", {rule(3, 21, Kind::CreditCode)}},
                   // All digits: the first must be 1, 5 or 9; with a letter any first is fine.
                   {"913501000001000004", {rule(0, 18, Kind::CreditCode)}},
                   {"213501000001000071", {}},
                   {"A1350100MA0100Y4BN", {rule(0, 18, Kind::CreditCode)}},
                   // Glued to an ASCII letter or digit on either side.
                   {"X91350100M000100Y43", {}},
                   {"91350100M000100Y43A", {}},
                   {"代码91350100M000100Y43。", {rule(2, 20, Kind::CreditCode)}},
                   // A small letter is outside the alphabet even where the capital would pass.
                   {"91350100m000100y43", {}},
               });
}

// Boundaries differ from pass to pass. A passport may be followed by a letter, as in E12345678a,
// but not by a further digit, nor may a letter stand before it. An address with 256 as a part
// yields nothing at all, so the search must not restart inside the number and report 56.1.1.1. In
// 1.2.3.4.5 the first four parts are still taken, giving 0 to 7, whereas a letter on either side
// rejects the address. A separator between the plate prefix and the rest counts towards the span:
// 京A·12345 is 8 characters, not 7.
TEST(ContactsTest, PassportsPlatesAndIps) {
  expect_cases(detect_passports, {
                                     {"护照E12345678。", {rule(2, 11, Kind::Passport)}},
                                     {"护照E12345678a", {rule(2, 11, Kind::Passport)}},
                                     {"E123456789", {}},
                                     {"AE12345678", {}},
                                     {"EA1234567", {rule(0, 9, Kind::Passport)}},
                                     {"d1234567", {rule(0, 8, Kind::Passport)}},
                                     {"EI1234567", {}},  // I is not a passport letter
                                 });
  expect_cases(detect_license_plates,
               {
                   {"车牌京A12345。", {rule(2, 9, Kind::LicensePlate)}},
                   {"京A·12345", {rule(0, 8, Kind::LicensePlate)}},
                   {"粤B 1234学", {rule(0, 8, Kind::LicensePlate)}},
                   {"京A123456", {rule(0, 8, Kind::LicensePlate)}},
                   // The six-character form wins and is then glued to the X after it.
                   {"京A123456X", {}},
                   // A masked middle part needs five counted characters after the province.
                   {"京A**", {}},
                   {"京A1**23", {rule(0, 7, Kind::LicensePlate)}},
                   {"京Ａ12345", {rule(0, 7, Kind::LicensePlate)}},
               });
  expect_cases(detect_laoxie_plates, {
                                         {"老协 12345", {rule(0, 8, Kind::LicensePlate)}},
                                         {"老协1234567", {}},
                                         {"老协12", {}},
                                     });
  expect_cases(detect_ipv4, {
                                {"IP 192.168.1.10 ", {rule(3, 15, Kind::Ip)}},
                                {"地址255.255.255.255。", {rule(2, 17, Kind::Ip)}},
                                {"256.1.1.1", {}},
                                {"1.2.3.4.5", {rule(0, 7, Kind::Ip)}},
                                {"a1.2.3.4", {}},
                                {"1.2.3.4b", {}},
                                {"1.2.3.４", {}},  // a full-width digit is not a part
                                {"001.02.3.4", {rule(0, 10, Kind::Ip)}},
                            });
}

// The span covers the id alone, without label, linking 是, colon or blank: in "qq号码是 10001" six
// characters come first, so it runs from 6 to 11. A WeChat id made of digits alone is refused. A
// QQ number that is too long is dropped whole rather than cut to a permitted length, and one that
// starts with 0 or runs into a letter is dropped as well.
TEST(ContactsTest, WeChatAndQqTakeTheIdAfterTheLabel) {
  expect_cases(detect_wechat_ids, {
                                      {"微信号：abc_123456", {rule(4, 14, Kind::WeChat)}},
                                      {"vx: Zhang_San88", {rule(4, 15, Kind::WeChat)}},
                                      {"加威信是wxid-abcdef", {rule(4, 15, Kind::WeChat)}},
                                      {"微信：12345678", {}},
                                      {"微信 abcd", {}},
                                  });
  expect_cases(detect_qq_numbers, {
                                      {"QQ：123456789", {rule(3, 12, Kind::QQ)}},
                                      {"扣扣群 12345", {rule(4, 9, Kind::QQ)}},
                                      {"qq号码是 10001", {rule(6, 11, Kind::QQ)}},
                                      {"QQ号码：123456789012", {}},  // twelve digits
                                      {"QQ 12345a", {}},
                                      {"QQ 01234567", {}},
                                  });
}

// A label decides before length does: 0101****5678 has 12 characters and would be OtherId, but 电话
// makes it a Phone. Without a label, 11 characters are a Phone when they start with 1, as
// 138****5678 does and 238****5678 does not. At 18 characters, X as the mask gives CreditCode and
// * gives IdNumber. In the window pair, one more filler character moves the run from 16 to 17, the
// label is lost, and the 12 characters become OtherId.
TEST(MaskedIdsTest, KindFromLabelOrLength) {
  expect_cases(detect_masked_ids,
               {
                   {"身份证号：110101********1234", {rule(5, 23, Kind::IdNumber)}},
                   {"卡号：6222********1234", {rule(3, 19, Kind::BankCard)}},
                   {"信用代码：9135********1Y43", {rule(5, 21, Kind::CreditCode)}},
                   {"电话：0101****5678", {rule(3, 15, Kind::Phone)}},
                   // The credit label is tried before the card label.
                   {"注册号（账户）：12××××5678", {rule(8, 18, Kind::CreditCode)}},
                   // Without a label: 11 characters, 18 characters, anything else.
                   {"中138****5678号", {rule(1, 12, Kind::Phone)}},
                   {"238****5678", {rule(0, 11, Kind::OtherId)}},
                   {"110101XXXXXXXX1234", {rule(0, 18, Kind::CreditCode)}},
                   {"110101********1234", {rule(0, 18, Kind::IdNumber)}},
                   {"1234＊＊＊5678", {rule(0, 11, Kind::Phone)}},
                   {"12****5678", {rule(0, 10, Kind::OtherId)}},
               });
  // A label 15 characters before the run is inside the window; 16 before, outside.
  expect_cases(
      detect_masked_ids,
      {
          {"账号是的的的的的的的的的的的的的1234****5678", {rule(16, 28, Kind::BankCard)}},
          {"账号是的的的的的的的的的的的的的的1234****5678", {rule(17, 29, Kind::OtherId)}},
      });
}

// The letter x counts as a mask from three in a row, in mixed case too, so 138xXx25678 passes and
// 138xx125678 does not. An x elsewhere in the text does not help a run reach three.
TEST(MaskedIdsTest, RejectsRunsWithoutMaskOrDigitsOrTooLong) {
  expect_cases(detect_masked_ids, {
                                      {"AB****CD12", {}},   // two digits
                                      {"1234567890", {}},   // no mask
                                      {"138*1235678", {}},  // one mask character
                                      {"138xx125678", {}},  // two x
                                      {"138xxx25678", {rule(0, 11, Kind::Phone)}},
                                      {"138xXx25678", {rule(0, 11, Kind::Phone)}},
                                      {"x 138xx125678 Xx", {}},           // no three in a row
                                      {"1234567890**1234567890123", {}},  // 25 characters
                                      {"", {}},
                                  });
}

// Each number gets its own span, and separators and blanks stay outside. Both ends of a range are
// reported: "12345678 - 12345699" gives 0 to 8 and 11 to 19, the three characters between them
// being left out. Two numbers are no list, and the seven-digit number leaves one long number on
// each side, too few to report.
TEST(NumberListsTest, ThreeOrMoreLongNumbers) {
  expect_cases(
      detect_number_lists,
      {
          {"12345678、23456789、34567890",
           {rule(0, 8, Kind::OtherId), rule(9, 17, Kind::OtherId), rule(18, 26, Kind::OtherId)}},
          {"12345678，23456789", {}},
          {"12345678 - 12345699, 23456789; 34567890",
           {rule(0, 8, Kind::OtherId), rule(11, 19, Kind::OtherId), rule(21, 29, Kind::OtherId),
            rule(31, 39, Kind::OtherId)}},
          // A seven-digit number breaks the list.
          {"12345678,1234567,23456789", {}},
          {"号码1234567890；2345678901；3456789012。",
           {rule(2, 12, Kind::OtherId), rule(13, 23, Kind::OtherId), rule(24, 34, Kind::OtherId)}},
      });
}

// The bare number is 12 characters, so 转8001 moves the end to 12 + 5 = 17. The bracketed form
// takes its closing bracket along: （分机 305） is 8 characters, giving 20. A tail with too many
// digits leaves the span as it was instead of taking part of them.
TEST(LandlineTailsTest, LengthensLandlinesOverExtensions) {
  struct TailCase {
    std::string_view text;
    Span before;
    std::uint64_t end;  // expected end
  };
  const TailCase cases[] = {
      {"010-62345678转8001", rule(0, 12, Kind::Landline), 17},
      {"010-62345678-123456", rule(0, 12, Kind::Landline), 12},   // six digits
      {"010-62345678  转8001", rule(0, 12, Kind::Landline), 12},  // two blanks
      {"010-62345678（分机 305）", rule(0, 12, Kind::Landline), 20},
      {"010-62345678 ext. 12，", rule(0, 12, Kind::Landline), 20},
      {"010-62345678 x123", rule(0, 12, Kind::Landline), 17},
      {"010-62345678转分机12", rule(0, 12, Kind::Landline), 17},
      {"010-62345678转80012345", rule(0, 12, Kind::Landline), 12},
      {"010-62345678转8001", rule(0, 12, Kind::Phone), 12},  // only landlines
      {"010-62345678", rule(0, 12, Kind::Landline), 12},     // at the end of the text
      {"010-62345678", rule(0, 40, Kind::Landline), 40},     // outside the text: left alone
  };
  for (const TailCase& c : cases) {
    const TextIndex index = index_text(c.text);
    std::vector<Span> spans = {c.before};
    // Changes the seeded span in place, so the vector must still hold exactly one span afterwards,
    // with its start and kind untouched.
    extend_landline_tails(index, spans);
    ASSERT_EQ(spans.size(), 1u) << c.text;
    EXPECT_EQ(spans[0], (Span{c.before.start, c.end, c.before.kind, Source::Rule})) << c.text;
  }
}

// Order matters here: the digit-run pass must fill the vector first, since the tail pass has
// nothing to lengthen in an empty one.
TEST(LandlineTailsTest, WorksOnDigitRunFindings) {
  const auto detect = [](std::string_view text) {
    const TextIndex index = index_text(text);
    std::vector<Span> spans;
    detect_digit_runs(index, spans);
    extend_landline_tails(index, spans);
    return spans;
  };
  // The label takes 3 characters, so the lengthened span ends at 3 + 12 + 5 = 20. The test
  // searches for the span because the digit-run pass may report others beside it.
  const std::vector<Span> transfer = detect("电话：010-62345678转8001");
  EXPECT_NE(std::find(transfer.begin(), transfer.end(), rule(3, 20, Kind::Landline)),
            transfer.end())
      << describe(transfer);

  const std::vector<Span> long_tail = detect("电话：010-62345678-123456");
  EXPECT_NE(std::find(long_tail.begin(), long_tail.end(), rule(3, 15, Kind::Landline)),
            long_tail.end())
      << describe(long_tail);
  // Finding the span that ends at 15 does not rule out a second, longer one, so no span may reach
  // into the six-digit tail.
  for (const Span& s : long_tail) EXPECT_LE(s.end, 15u) << describe(long_tail);
}

}  // namespace
}  // namespace kovra
