/*
 * Checks the detector for person names in Latin letters, which combines several passes: names
 * beside titles or labels, known given names, and pairs that read as romanised Chinese names. The
 * passes do not remove each other's finds, so the order and number of spans matter in the
 * expectations. The last two tests go below the detector, to the syllable check and to the scan
 * for given-name candidates.
 */
#include "en/english_names.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "english_test_util.h"
#include "kovra/regex.h"
#include "kovra/text.h"
#include "support/token_strings.h"

namespace kovra {
namespace {

using english_test::Case;
using english_test::Expected;

// Every expected span is a Person; a name found by two passes is listed twice.
void expect_cases(const std::vector<Case>& cases) {
  english_test::expect_cases(detect_english_names, cases);
}

constexpr Kind P = Kind::Person;

TEST(EnglishNamesTest, NamesAfterTitlesAndEnglishLabels) {
  expect_cases({
      // The title pass and the given-name pass both find John Smith.
      {"Mr. John Smith", {{"John Smith", P}, {"John Smith", P}}},
      {"Dr Wang", {{"Wang", P}}},
      {"Prof. A. B. Lee", {}},
      {"Mrs Jane K. Doe", {{"Jane K. Doe", P}}},
      {"Attn: Mary Jane Watson", {{"Mary Jane Watson", P}}},
      {"Dear Customer Service", {}},
      {"Name: Li", {}},
  });
}

TEST(EnglishNamesTest, NamesAroundChineseLabelsAndTitles) {
  expect_cases({
      {"联系人：David Chen", {{"David Chen", P}, {"David Chen", P}}},
      {"Peter Wong先生", {{"Peter Wong", P}, {"Peter Wong", P}}},
      // "Tom Lee" alone fails the given-name pass: a letter follows it.
      {"负责人 Tom Lee Jones", {{"Tom Lee Jones", P}}},
      {"客户：The Best Team", {}},
  });
}

// Han characters may touch a given name here, unlike in the passes that need a word boundary. The
// name must still be a whole word: "Johnson" does not yield "John". A street word, an email
// address or "Dear" around it also rules it out.
TEST(EnglishNamesTest, GivenNamesAloneOrWithSurname) {
  expect_cases({
      {"请联系Michael处理", {{"Michael", P}}},
      {"由Michael Jordan负责", {{"Michael Jordan", P}}},
      {"在Michael Street附近", {}},
      {"Dear Michael", {}},
      {"Smith, John", {}},
      {"邮箱 michael.John@x", {}},
      {"Johnson先生", {}},
  });
}

// A pair is taken in either order, surname first or last. A following "Road" rejects it, but
// "Roadster" after a comma does not.
TEST(EnglishNamesTest, BarePairsReadAsRomanisedNames) {
  expect_cases({
      {"Zhang Xiaoming", {{"Zhang Xiaoming", P}}},
      {"Xiaoming Zhang", {{"Xiaoming Zhang", P}}},
      {"Zhang Wei", {{"Zhang Wei", P}}},
      {"Wang Bo", {}},
      {"Wang Xiaoming Road", {}},
      {"Wang Xiaoming, Roadster", {{"Wang Xiaoming", P}}},
      {"Hong Kong", {}},
  });
}

TEST(EnglishNamesTest, HanCharactersAreWordCharactersForBoundaries) {
  expect_cases({
      {"致Mr. Smith", {}},
      {"由Zhang Xiaoming", {}},
      {"致 Mr. Smith", {{"Smith", P}}},
  });
}

TEST(EnglishNamesTest, PinyinWordsAreOneOrTwoSyllables) {
  struct PinyinCase {
    std::string_view word;
    bool expected;
  };
  // "Xiaoming" splits into xiao and ming; "Xiaomingming" would need a third syllable. Case does
  // not matter.
  const PinyinCase cases[] = {{"Xiaoming", true},     {"zhang", true},   {"An", true},
                              {"Smith", false},       {"Jordan", false}, {"", false},
                              {"Xiaomingming", false}};
  for (const PinyinCase& c : cases) EXPECT_EQ(is_pinyin_word(c.word), c.expected) << c.word;
}

// The byte loop finds exactly the given-name candidates, and the surname after them, of the
// pattern it stands for.
TEST(EnglishNamesTest, GivenNameCandidatesAreWhatTheirPatternMatches) {
  // Group 1 is the given name and group 2 the surname, with at most one hyphen or apostrophe part.
  // Exactly one blank may separate them, so "Ab  Cd" gives two candidates without surnames. In "Ab
  // Cd'Ef-Gh" the surname ends at "Ef", and "Gh" starts a candidate of its own.
  const Regex re =
      Regex::compile(R"(([A-Z][a-z]+)(?:[ \t]([A-Z][a-z]+(?:[-'][A-Z]?[a-z]+)?))?)").value();
  std::vector<std::string> texts = {
      "",        "A",        "Ab",       "Ab Cd",           "Ab  Cd",
      "Ab\tCd-", "Ab Cd-Ef", "Ab Cd-ef", "Ab Cd'E",         "Ab Cd'Ef-Gh",
      "Ab C",    "AbCd Ef",  "Ab 张 Cd", "Jean-Luc Picard", "Mary O'Neil"};
  // The tokens mix letters, blanks and joiners the pattern accepts with characters it does not,
  // such as "1" and "张".
  for (std::string& t : testing_support::token_strings(
           {"A", "Z", "b", "y", " ", "\t", "-", "'", "1", "张"}, 3000, 14, 20261218)) {
    texts.push_back(std::move(t));
  }
  for (const std::string& text : texts) {
    std::vector<GivenNameCandidate> expected;
    for (const RegexMatch& m : re.find_all(text)) {
      GivenNameCandidate c;
      c.start = m.start;
      c.given_end = m.group(1).end;
      // Without a surname both ends sit at given_end, an empty range.
      c.surname_start = c.surname_end = c.given_end;
      if (m.group(2).matched()) {
        c.surname_start = m.group(2).start;
        c.surname_end = m.group(2).end;
      }
      expected.push_back(c);
    }
    const std::vector<GivenNameCandidate> found = find_given_name_candidates(text);
    // Stops here on a mismatch, since the loop below indexes both lists by the same position.
    ASSERT_EQ(found.size(), expected.size()) << text;
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].start, expected[i].start) << text;
      EXPECT_EQ(found[i].given_end, expected[i].given_end) << text;
      EXPECT_EQ(found[i].surname_start, expected[i].surname_start) << text;
      EXPECT_EQ(found[i].surname_end, expected[i].surname_end) << text;
    }
  }
}

}  // namespace
}  // namespace kovra
