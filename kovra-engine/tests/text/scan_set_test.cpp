// The scan set: patterns that found nothing over a whole text run together over the next texts,
// and a pattern the set rules out for a text is not run there. Searches must find exactly what
// they find without any filter, on the whole text and on every part of it.
#include "text/scan_set.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "kovra/regex.h"
#include "text/literal_filter.h"
#include "text/regex_impl.h"

namespace kovra {
namespace {

TEST(ScanSetTest, UnanchoredFormDropsAnchorsAndBoundaries) {
  struct Case {
    std::string_view pattern;
    bool pcre;
    std::string_view expected;
  };
  const Case cases[] = {
      {R"(^\d$)", false, R"((?:)[0-9\x{80}-\x{10ffff}](?:))"},
      {R"(\Aab\z)", false, "(?:)ab(?:)"},
      {"[^a$]", false, R"([^\x{24}a])"},  // inside a class they are characters
      {R"(\^x\$)", false, R"(\^x\$)"},
      // No scout (a widened class complemented, case-insensitive): the RE2 form.
      {R"(^[^\d]$)", false, R"((?:)[^\p{Nd}](?:))"},
      {R"((?i)^ab$)", false, "(?i)(?:)ab(?:)"},
      {R"(\bab\B)", true, "(?:)ab(?:)"},
      {R"((?m)^\b\d{3}\b$)", true, R"((?m)(?:)(?:)[0-9\x{80}-\x{10ffff}]{3}(?:)(?:))"},
  };
  for (const Case& c : cases) {
    const Result<std::string> out = regex_detail::translate_unanchored(c.pattern, c.pcre);
    ASSERT_TRUE(out) << c.pattern;
    EXPECT_EQ(*out, c.expected) << c.pattern;
  }
  // Case-insensitive patterns fold differently on the two back ends: no form for PCRE2 ones.
  EXPECT_FALSE(regex_detail::translate_unanchored(R"((?i)\bab\b)", true));
}

TEST(ScanSetTest, TellsWhichMembersCanMatch) {
  const std::optional<std::size_t> phone = ScanSet::add(R"(\d{3}-\d{4})");
  const std::optional<std::size_t> mail = ScanSet::add("[a-z]+@[a-z]+");
  ASSERT_TRUE(phone && mail);
  EXPECT_FALSE(ScanSet::add("(?<=a)b"));  // RE2 cannot take it
  const auto answer = ScanSet::run("call 555-1234 today");
  ASSERT_NE(answer, nullptr);
  EXPECT_TRUE((*answer)[*phone]);
  EXPECT_FALSE((*answer)[*mail]);
}

// Patterns that found nothing over a first text have joined the set; over a second text, whole
// or in parts (where anchors and boundaries fall at the part's edges), they find the same as
// without the filter.
TEST(ScanSetTest, SearchesFindTheSameOnceThePatternsJoined) {
  const std::string_view patterns[] = {
      R"(^\d{3}$)", R"(\b\d{4}\b)", R"(\Aab)", R"((?m)^x+$)",    R"(\d{13,25})",
      R"(\bzz)",    R"(q\b)",       R"(\Bq)",  R"(\d{5}-\d{2})",
  };
  const std::string first = "nothing to see";
  const std::string second = "a123b 2024 x\nxx\nab 1234567890123 zzq q";
  for (const std::string_view pattern : patterns) {
    const Regex re = Regex::builtin(pattern);
    const auto found = [&](std::string_view subject) {
      std::vector<std::pair<std::size_t, std::size_t>> out;
      for (const RegexMatch& m : re.find_all(subject, false)) out.emplace_back(m.start, m.end);
      return out;
    };
    std::vector<std::vector<std::pair<std::size_t, std::size_t>>> plain;
    for (std::size_t from = 0; from < second.size(); ++from) {
      for (std::size_t to = from; to <= second.size(); ++to) {
        plain.push_back(found(std::string_view(second).substr(from, to - from)));
      }
    }
    {
      const LiteralFilter filter(first);
      const ScopedLiteralFilter scope(filter);
      EXPECT_TRUE(found(first).empty()) << pattern;
    }
    const LiteralFilter filter(second);
    const ScopedLiteralFilter scope(filter);
    std::size_t k = 0;
    for (std::size_t from = 0; from < second.size(); ++from) {
      for (std::size_t to = from; to <= second.size(); ++to) {
        EXPECT_EQ(found(std::string_view(second).substr(from, to - from)), plain[k++])
            << pattern << " in [" << from << ", " << to << ")";
      }
    }
  }
}

}  // namespace
}  // namespace kovra
