// The scout of a pattern that runs on PCRE2: an RE2 pattern that matches wherever the pattern
// does, so that the search may start at the scout's first match. The search with a scout must
// find exactly what PCRE2 finds alone; the bounded search, which has no scout, is the reference.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "kovra/regex.h"
#include "kovra/regex_budget.h"
#include "support/token_strings.h"
#include "text/regex_impl.h"

namespace kovra {
namespace {

struct Found {
  std::size_t start;
  std::size_t end;
  friend bool operator==(const Found&, const Found&) = default;
};

std::vector<Found> plain(const Regex& re, std::string_view subject) {
  std::vector<Found> out;
  for (const RegexMatch& m : re.find_all(subject, false)) out.push_back({m.start, m.end});
  return out;
}

std::vector<Found> without_scout(const Regex& re, std::string_view subject) {
  std::vector<Found> out;
  RegexBudget budget = RegexBudget::for_subject(subject.size());
  const SearchEnd end = re.for_each_bounded(
      subject, budget,
      [&](const RegexMatch& m) {
        out.push_back({m.start, m.end});
      },
      false);
  EXPECT_EQ(end, SearchEnd::Complete) << subject;
  return out;
}

TEST(RegexScoutTest, SearchesFindWhatPcre2FindsAlone) {
  // Word boundaries next to Unicode classes, which the scout drops or widens: digits and spaces
  // of other scripts, characters that are word characters on one back end only (², Ⅻ, a
  // combining accent), Han next to Latin letters and digits, empty matches.
  const std::string_view patterns[] = {
      R"(\b\d{3}-\d{2}-\d{4}\b)",
      R"(\b\d+ (?:days|years)\b)",
      R"(\b\w+\s\d+\b)",
      R"(\b[\d\s]{2,}\b)",
      R"(\b\p{Han}+\b)",
      R"(\b[^\W\d]+\b)",
      R"((?i)\bcase\s*\d+)",
      R"(\s+\b\S+\b)",
      R"(\b\d*\b)",
      R"(\B\d+)",
      R"(\b[\w--[_]]+\b)",
      R"(\b[\d--[5]]+)",
      R"(\b\D+\b)",
  };
  std::vector<std::string> texts = {
      "SSN 123-45-6789, x123-45-6789 and 123-45-67890",
      "１２３-４５-６７８９ and ٣٤٥-٦٧-٨٩٠١",
      "编号123-45-6789号 and 30 days, 5 years later, 7 daysx",
      "a²b Ⅻ 12 e\u0301 7\u00a08 9\u180e10 11\u300012",
      "中文case 12，Case 7 and CASE\t9",
      "under_score 5 __ 5x 55",
  };
  for (std::string& t :
       testing_support::token_strings({"1", "5", "٣", "１", "-", " ", "\u00a0", "\u180e", "a", "_",
                                       "²", "Ⅻ", "\u0301", "中", "days", "\n"},
                                      500, 16, 20261218)) {
    texts.push_back(std::move(t));
  }
  for (const std::string_view pattern : patterns) {
    const Regex re = Regex::compile(pattern).value();
    ASSERT_TRUE(re.uses_pcre2()) << pattern;
    for (const std::string& text : texts) {
      EXPECT_EQ(plain(re, text), without_scout(re, text)) << pattern << " on \"" << text << "\"";
    }
  }
}

TEST(RegexScoutTest, ScoutIsWrittenOnlyWhereItMatchesWhereverThePatternDoes) {
  struct Case {
    std::string_view pattern;
    bool has_scout;
  };
  const Case cases[] = {
      {R"(\b\d{3}\b)", true},
      {R"(\b[\d\s]+\b)", true},
      {R"(\b\p{Han}+)", true},
      {R"(\b[\w--[_]]+)", true},   // widened minus exact: still every match
      {R"(\b[^\W\d]+\b)", false},  // a widened class complemented would match too little
      {R"(\b[^\p{Han}]+)", false},
      {R"(\b[a-z--[\d]]+)", false},  // nor may a widened class be
                                     // subtracted
      {R"((?i)\bcase\b)", false},    // case folding differs between the back ends
      {R"(\bx(?i:y))", false},
      {R"(\b(?s:.)\d)", true},  // other flags mean the same on both
  };
  for (const Case& c : cases) {
    const Result<std::string> scout = regex_detail::translate_for_scout(c.pattern);
    EXPECT_EQ(scout.has_value(), c.has_scout) << c.pattern;
    if (scout) {
      EXPECT_EQ(scout->find("\\b"), std::string::npos) << c.pattern;
    }
  }
}

}  // namespace
}  // namespace kovra
