// Bounded searches: the same matches as the plain iteration while the budget lasts, and a
// recorded stop (never a silent one) when it runs out.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "kovra/regex.h"
#include "text/regex_window.h"

namespace kovra {
namespace {

struct Found {
  std::size_t start;
  std::size_t end;
  std::vector<RegexMatch::Group> groups;
  friend bool operator==(const Found& a, const Found& b) {
    if (a.start != b.start || a.end != b.end || a.groups.size() != b.groups.size()) return false;
    for (std::size_t g = 0; g < a.groups.size(); ++g) {
      if (a.groups[g].start != b.groups[g].start || a.groups[g].end != b.groups[g].end) {
        return false;
      }
    }
    return true;
  }
};

Found found(const RegexMatch& m) { return Found{m.start, m.end, m.groups}; }

std::vector<Found> plain(const Regex& re, std::string_view subject) {
  std::vector<Found> out;
  re.for_each(subject, [&](const RegexMatch& m) { out.push_back(found(m)); });
  return out;
}

struct Bounded {
  std::vector<Found> matches;
  SearchEnd end;
};

Bounded bounded(const Regex& re, std::string_view subject, RegexBudget budget) {
  Bounded out;
  out.end = re.for_each_bounded(subject, budget,
                                [&](const RegexMatch& m) { out.matches.push_back(found(m)); });
  return out;
}

Bounded bounded(const Regex& re, std::string_view subject) {
  return bounded(re, subject, RegexBudget::for_subject(subject.size()));
}

Regex compile(std::string_view pattern, bool pcre2 = false) {
  Regex::Options options;
  options.max_size = 1 << 20;
  options.force_pcre2 = pcre2;
  Result<Regex> re = Regex::compile(pattern, options);
  EXPECT_TRUE(re.has_value()) << pattern << ": " << (re ? "" : re.error().message);
  if (!re) return Regex::builtin("(?:unused)");
  return std::move(*re);
}

// Many lines of contract-like text: long enough for many windows.
std::string contract_text(std::size_t lines) {
  static const char* const kLines[] = {
      "甲方：张勇，身份证号码：11010519491231052X，联系电话：18150255907。",
      "住所：广州市天河区中关村大街4号3栋482室。",
      "乙方开户银行账号：6222396758350334，办公电话：0571-61631118。",
      "合同编号：HT-2024-0042号，case 17 and Case 18 apply.",
      "",
      "各部门于2024年11月23日前提交材料，工号 004217、004218。",
  };
  std::string text;
  for (std::size_t i = 0; i < lines; ++i) {
    text += kLines[i % 6];
    text += '\n';
  }
  return text;
}

TEST(RegexBoundedTest, FindsWhatThePlainSearchFinds) {
  struct Case {
    std::string_view pattern;
    bool pcre2;
  };
  const Case cases[] = {
      {R"(1[3-9]\d{9})", false},
      {R"(工号\s*(\d+))", false},
      {R"(甲方(.*?)，)", false},          // lazy: decided right after each match
      {R"((?s)甲方(.*?)，)", false},      // also across lines
      {R"(账号(.*))", false},             // greedy to the line end
      {R"(\p{Han}+)", false},             // dense matches
      {R"((?m)^.{3})", false},            // line starts
      {R"((?m)\d+$)", false},             // line ends
      {R"(\d{17}[\dXx]|\d{11})", false},  // alternation
      {R"((?i)CASE\s+(\d+))", false},
      {R"((?P<n>\d+)号)", false},
      {R"(\Q-20\E\d*)", false},
      {R"((?U)工号\s*\d+)", false},  // ungreedy: one digit each
      {R"(\bcase\b|\b\d{6}\b)", false},
      {R"(工号\s*(\d+))", true},
      {R"(甲方(.*?)，)", true},
      {R"(\p{Han}{2,4}室)", true},
  };
  const std::string text = contract_text(400);  // about 40 KB: many windows
  for (const Case& c : cases) {
    const Regex re = compile(c.pattern, c.pcre2);
    const Bounded b = bounded(re, text);
    EXPECT_EQ(b.end, SearchEnd::Complete) << c.pattern;
    EXPECT_EQ(b.matches, plain(re, text)) << c.pattern;
  }
  // An empty match at every character: one search each, so a shorter text.
  const std::string short_text = contract_text(40);
  for (bool pcre2 : {false, true}) {
    const Regex re = compile("号|x*", pcre2);
    const Bounded b = bounded(re, short_text);
    EXPECT_EQ(b.end, SearchEnd::Complete) << pcre2;
    EXPECT_EQ(b.matches, plain(re, short_text)) << pcre2;
  }
}

// Random patterns over a small alphabet, on random texts many windows long.
TEST(RegexBoundedTest, RandomPatternsAgreeWithThePlainSearch) {
  std::mt19937 rng(20240613);
  const char* const atoms[] = {"a",      "b",        "c",   ".",      "[ab]",   "[^a]",
                               "\\n",    "(?:ab)",   "x",   "^",      "$",      "(?m:^)",
                               "(?m:$)", "\\A",      "\\z", "(?i:A)", "(?s:.)", "中",
                               "[中文]", "\\p{Han}", "\\d", "\\s"};
  const char* const quantifiers[] = {"*", "+", "?", "{2,5}", "*?", "{3}", "{1,}", "+?", "??"};
  std::function<std::string(int)> pattern = [&](int depth) {
    std::string out;
    const int items = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < items; ++i) {
      const unsigned kind = rng() % 10;
      std::string piece;
      if (depth > 0 && kind < 2) {
        piece = "(" + pattern(depth - 1) + ")";
      } else if (depth > 0 && kind < 4) {
        piece = "(?:" + pattern(depth - 1) + "|" + pattern(depth - 1) + ")";
      } else {
        piece = atoms[rng() % std::size(atoms)];
      }
      if (rng() % 2 == 0) piece += quantifiers[rng() % std::size(quantifiers)];
      out += piece;
    }
    if (rng() % 4 == 0) out += "|" + pattern(0);
    return out;
  };
  const char* const letters[] = {"a", "b", "c", "x", "\n", "中", "文", " ", "1", "A"};
  int complete = 0;
  for (int round = 0; round < 600; ++round) {
    const std::string p = pattern(2);
    const Result<Regex> re = Regex::compile(p, Regex::Options{.max_size = 1 << 20});
    if (!re) continue;
    std::string text;
    const std::size_t length = 300 + rng() % 3000;
    const unsigned skew = rng() % 10;  // how often the text keeps to a, b and c
    while (text.size() < length) text += letters[rng() % 10 < skew ? rng() % 3 : rng() % 10];
    const std::vector<Found> want = plain(*re, text);
    const Bounded got = bounded(*re, text);
    if (got.end == SearchEnd::Complete) {
      ++complete;
      EXPECT_EQ(got.matches, want) << p;
    } else {
      ASSERT_LE(got.matches.size(), want.size()) << p;
      EXPECT_TRUE(std::equal(got.matches.begin(), got.matches.end(), want.begin())) << p;
    }
  }
  EXPECT_GT(complete, 500);
}

// RE2 rescans to the end of the line after every match while `.*y` may still match: quadratic.
TEST(RegexBoundedTest, QuadraticRescanningStopsAtTheBudget) {
  const std::string xs(200000, 'x');
  const Regex re = compile(".*y|x");
  ASSERT_FALSE(re.uses_pcre2());
  RegexBudget budget = RegexBudget::for_subject(xs.size());
  std::size_t seen = 0;
  bool in_order = true;
  const SearchEnd end = re.for_each_bounded(xs, budget, [&](const RegexMatch& m) {
    in_order = in_order && m.start == seen && m.end == seen + 1;
    ++seen;
  });
  EXPECT_EQ(end, SearchEnd::OverBudget);
  EXPECT_TRUE(in_order);  // what it found is right, as far as it got
  EXPECT_LT(seen, xs.size());
  EXPECT_TRUE(budget.exhausted() || budget.remaining() < xs.size() * RegexBudget::kByteUnits);
}

// PCRE2's match limit applies to one call; the budget to the whole subject.
TEST(RegexBoundedTest, BacktrackingStopsAtTheBudget) {
  std::string runs;
  while (runs.size() < 1'000'000) runs += std::string(18, 'a') + " ";
  const Regex re = compile(R"(\b(?:(?:a+)+c|aa))");
  ASSERT_TRUE(re.uses_pcre2());
  const Bounded b = bounded(re, runs);
  EXPECT_EQ(b.end, SearchEnd::OverBudget);
  ASSERT_FALSE(b.matches.empty());
  for (std::size_t k = 0; k < b.matches.size(); ++k) {
    EXPECT_EQ(b.matches[k].start, k * 19) << k;
    EXPECT_EQ(b.matches[k].end, k * 19 + 2) << k;
  }
  EXPECT_LT(b.matches.size(), runs.size() / 19);
}

// A DFA that cannot keep its states falls back to RE2's NFA, which the budget charges for.
TEST(RegexBoundedTest, NfaFallbackIsCharged) {
  std::mt19937 rng(7);
  std::string ab;
  while (ab.size() < 1'000'000) ab += (rng() & 1) ? 'a' : 'b';
  const Regex re = compile("[ab]*a[ab]{20}c");
  EXPECT_EQ(bounded(re, ab).end, SearchEnd::OverBudget);
}

TEST(RegexBoundedTest, AnEmptyBudgetStopsAtOnce) {
  const std::string text = contract_text(20);
  for (bool pcre2 : {false, true}) {
    const Regex re = compile(R"(\d+)", pcre2);
    const Bounded b = bounded(re, text, RegexBudget(0));
    EXPECT_EQ(b.end, SearchEnd::OverBudget) << pcre2;
    EXPECT_TRUE(b.matches.empty()) << pcre2;
  }
}

TEST(RegexBoundedTest, TheVisitorStopsTheSearch) {
  const std::string text = contract_text(200);
  for (bool pcre2 : {false, true}) {
    const Regex re = compile(R"(\d+)", pcre2);
    RegexBudget budget = RegexBudget::for_subject(text.size());
    int seen = 0;
    const SearchEnd end =
        re.for_each_bounded(text, budget, [&](const RegexMatch&) { return ++seen < 3; });
    EXPECT_EQ(end, SearchEnd::Complete) << pcre2;
    EXPECT_EQ(seen, 3) << pcre2;
    EXPECT_GT(budget.spent(), 0u) << pcre2;
  }
}

TEST(RegexBoundedTest, BackslashCIsRefused) {
  // One byte of any character: a match could end inside a character.
  for (bool pcre2 : {false, true}) {
    Regex::Options options;
    options.force_pcre2 = pcre2;
    const Result<Regex> re = Regex::compile(R"(a\Cb)", options);
    ASSERT_FALSE(re.has_value()) << pcre2;
    EXPECT_NE(re.error().message.find("\\C"), std::string::npos) << re.error().message;
  }
  EXPECT_TRUE(Regex::compile(R"(a\\Cb)").has_value());  // an escaped backslash and a C
}

TEST(RegexWindowTest, WritesEveryItemWithTheWindowEnd) {
  struct Case {
    std::string_view pattern;
    std::string_view form;
  };
  const Case cases[] = {
      {"ab", R"((?:a|\z)(?:b|\z))"},
      {"a*?(b)", R"((?:(?:a|\z))*?((?:b|\z)))"},
      {"(?i)a|[xy]{2}", R"((?:(?i:a)|\z)|(?:(?:(?i:[xy])|\z)){2})"},  // to the group's end
      {"(?P<n>.)$", R"(((?:.|\z))(?:$|\z))"},
      {"(?U)a+", R"((?:(?:a|\z))+?)"},
      {R"(\Qa.\E+)", R"((?:a|\z)(?:(?:\.|\z))+)"},
      {"x{,2}", R"((?:x|\z)(?:\{|\z)(?:,|\z)(?:2|\z)(?:\}|\z))"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(window_pattern(c.pattern).value_or("<error>"), c.form) << c.pattern;
  }
  // How RE2 orders empty repetitions depends on what it can tell is nullable.
  for (std::string_view refused : {"(?:a*)*", "(?:^)+", "(?:a|b?){2}", R"(\A{2})"}) {
    EXPECT_FALSE(window_pattern(refused).has_value()) << refused;
  }
}

}  // namespace
}  // namespace kovra
