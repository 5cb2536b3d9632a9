/*
 * Checks the whole English detector, which appends spans for names, organisations, addresses,
 * phones, labelled numbers and court cases to a list it is given. Text without an ASCII capital
 * letter is passed over entirely. Most cases go through the shared helper, which compares the
 * spans in order, so a value matched by two patterns is expected twice. The final tests fix exact
 * character offsets and confirm that detect_rules includes this detector's results.
 */
#include "en/english.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "english_test_util.h"
#include "kovra/engine.h"
#include "kovra/text.h"

namespace kovra {
namespace {

using english_test::Case;
using english_test::Expected;

void expect_cases(const std::vector<Case>& cases) {
  english_test::expect_cases(detect_english, cases);
}

TEST(EnglishTest, TextWithoutAsciiCapitalAddsNothing) {
  expect_cases({
      {"电话 +44 20 7946 0958，社保号 123-45-6789", {}},
      {"", {}},
      // The same numbers are found once a capital letter appears anywhere.
      {"Tel +44 20 7946 0958，社保号 123-45-6789",
       {{"+44 20 7946 0958", Kind::Phone}, {"123-45-6789", Kind::IdNumber}}},
  });
}

// A leading "The" or "An" is cut from the span, while "Our" stays in when the rest is long enough.
// "Our Group" and "The Bank" are dropped whole, as too little is left to name a company.
TEST(EnglishTest, CompanyNamesDropArticlesAndShortDeterminedNames) {
  expect_cases({
      {"The Kowloon Motor Bus Company Limited", {{"Kowloon Motor Bus Company Limited", Kind::Org}}},
      {"The Bank", {}},
      {"Our Group", {}},
      {"Our Company Limited", {{"Our Company Limited", Kind::Org}}},
      {"甲方：ABC Trading Co., Ltd.，地址", {{"ABC Trading Co., Ltd.", Kind::Org}}},
      {"An Apple Pie Ltd", {{"Apple Pie Ltd", Kind::Org}}},
  });
}

// Words before the name are cut, so "Please Contact The" is not part of the court's span. A bare
// court type such as "District Court" names no particular court and gives nothing.
TEST(EnglishTest, CourtsFirmsAndBranchesWithoutGenericOrLeadingWords) {
  expect_cases({
      {"Hong Kong Court of Final Appeal", {{"Hong Kong Court of Final Appeal", Kind::Org}}},
      {"The High Court", {}},
      {"District Court", {}},
      {"Please Contact The High Court of Hong Kong", {{"High Court of Hong Kong", Kind::Org}}},
      {"Bank of China Hong Kong Branch", {{"Bank of China Hong Kong Branch", Kind::Org}}},
      {"Bank of China Branch", {}},
      {"委托 Baker Wong Solicitors 办理", {{"Baker Wong Solicitors", Kind::Org}}},
      // The trailing blank before the Chinese text is trimmed off.
      {"Shenzhen Intermediate People’s Court 判决",
       {{"Shenzhen Intermediate People’s Court", Kind::Org}}},
  });
}

TEST(EnglishTest, StreetAddressesAndPostOfficeBoxes) {
  expect_cases({
      {"12 Queen Street, Central 中环", {{"12 Queen Street, Central", Kind::Address}}},
      {"Mail: 1600 Pennsylvania Avenue, Washington, DC 20500",
       {{"1600 Pennsylvania Avenue, Washington, DC 20500", Kind::Address}}},
      {"信箱 P.O. Box 1234", {{"P.O. Box 1234", Kind::Address}}},
      {"寄至 Post Office Box 77", {{"Post Office Box 77", Kind::Address}}},
      {"寄至Post Office Box 77", {}},  // no word boundary after a Han character
  });
}

// The seven digits in "+1 23 45 67" include the country code, and that is too few. "123-45-67890"
// fails because a further digit follows the 3-2-4 groups; no shorter part of it is taken.
TEST(EnglishTest, PhonesOutsideChinaAndSocialSecurityNumbers) {
  expect_cases({
      {"Tel +44 20 7946 0958", {{"+44 20 7946 0958", Kind::Phone}}},
      {"Tel +86 138 0013 8000", {}},  // country code 86 is left to the Chinese passes
      {"Tel +1 23 45 67", {}},        // 7 digits
      {"SSN 123-45-6789", {{"123-45-6789", Kind::IdNumber}}},
      {"SSN 123-45-67890", {}},
  });
}

// The span covers the value without its label, and the label alone picks the kind. A value needs a
// digit, which keeps ordinary words after "Account:" out. Blanks between digit groups stay inside
// the span, as in the card number.
TEST(EnglishTest, LabelledNumbersTakeTheKindOfTheirLabel) {
  expect_cases({
      {"Passport No.: E12345678", {{"E12345678", Kind::Passport}}},
      {"Account: ABCDEFG", {}},  // no digit
      {"IBAN GB29NWBK60161331926819", {{"GB29NWBK60161331926819", Kind::BankCard}}},
      {"Patient ID: A1234567", {{"A1234567", Kind::MedicalNo}}},
      {"Order # 2024-0001", {{"2024-0001", Kind::OtherId}}},
      {"Driver's License: D1234567", {{"D1234567", Kind::IdNumber}}},
      {"Policy No. P-2024-88812", {{"P-2024-88812", Kind::Policy}}},
      {"INVOICE NUMBER INV20240001", {{"INV20240001", Kind::Invoice}}},
      {"Acct No. 6222 0212 3456 7890", {{"6222 0212 3456 7890", Kind::BankCard}}},
      {"Employee ID: E00123", {{"E00123", Kind::OtherId}}},
  });
}

// Unlike the labelled numbers, these spans keep the words around the number, such as the court
// code, "Action No." or "(Comm)".
TEST(EnglishTest, CaseNumbersCitationsAndNumberedActions) {
  expect_cases({
      {"HCA 1234/2020", {{"HCA 1234/2020", Kind::CaseNo}}},
      {"[2021] HKCFI 123 (Comm)", {{"[2021] HKCFI 123 (Comm)", Kind::CaseNo}}},
      {"Action No. HCA1234 OF 2020", {{"Action No. HCA1234 OF 2020", Kind::CaseNo}}},
      {"Claim No. ABC", {}},
      // A labelled case number and a numbered case over the same number.
      {"Case No. 2024-123", {{"2024-123", Kind::CaseNo}, {"Case No. 2024-123", Kind::CaseNo}}},
  });
}

TEST(EnglishTest, NoWordBoundaryBetweenHanAndLatin) {
  expect_cases({
      {"本case号", {}},
      {"Case: 本case号", {}},
      {"本case号HCA 1234/2020", {}},
      // Without a boundary before "case" only the labelled value is found; with a blank the
      // numbered case is found too.
      {"本case no. HCA1234", {{"HCA1234", Kind::CaseNo}}},
      {"本 case no. HCA1234", {{"HCA1234", Kind::CaseNo}, {"case no. HCA1234", Kind::CaseNo}}},
  });
}

TEST(EnglishTest, PersonNamesComeFirstAndSpansAreOnlyAppended) {
  const std::string_view text = "Mr. John Smith，HCA 1234/2020";
  const TextIndex index = index_text(text);
  // Placed in the list beforehand to show that the detector neither clears nor reorders what is
  // already there.
  const Span earlier{0, 1, Kind::Number, Source::Rule};
  std::vector<Span> got{earlier};
  detect_english(index, got);
  // Offsets count characters, not bytes. "Mr. " takes 0 to 3, the ten characters of the name run
  // from 4 to 14, the full-width comma is the one character at 14, and the 13 characters of the
  // case number end at 28. The name stands twice because two passes find it.
  const std::vector<Span> want = {earlier,
                                  {4, 14, Kind::Person, Source::Rule},
                                  {4, 14, Kind::Person, Source::Rule},
                                  {15, 28, Kind::CaseNo, Source::Rule}};
  EXPECT_EQ(got, want) << english_test::describe(index, got);
}

}  // namespace
}  // namespace kovra

namespace kovra {
namespace {

TEST(EnglishRulesTest, RuleDetectorRunsTheEnglishDetector) {
  const TextIndex index = index_text("Mr. John Smith，HCA 1234/2020");
  const std::vector<Span> spans = detect_rules(index);
  // Only presence is checked here, so spans from other rules and their order do not affect the
  // result.
  EXPECT_THAT(spans, ::testing::Contains(Span{4, 14, Kind::Person, Source::Rule}));
  EXPECT_THAT(spans, ::testing::Contains(Span{15, 28, Kind::CaseNo, Source::Rule}));
}

}  // namespace
}  // namespace kovra
