/*
 * Compiles patterns through the regex wrapper and compares byte ranges, group spans, error texts
 * and translated patterns with fixed expectations. Most tables run twice, once per entry of
 * kBackEnds: compile_on builds the pattern with or without force_pcre2, match_texts turns its
 * matches into strings, and describe labels a failure with the engine, pattern and subject. Tests
 * that call Regex::compile directly leave the engine to the wrapper. Two tests install a notice
 * hook that adds to the shared counter g_notices, and both put the hook back to null before they
 * end.
 */
#include "kovra/regex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace kovra {
namespace {

// Both back ends: the automatic choice (RE2 for patterns without a word boundary) and PCRE2.
constexpr bool kBackEnds[] = {false, true};

// A compile failure is recorded with EXPECT, since gtest's ASSERT macros return without a value
// and cannot be used in a function that returns one. The test is then already marked as failed,
// and the pattern returned instead lets the caller's loop go on with the remaining rows.
Regex compile_on(std::string_view pattern, bool pcre2) {
  Regex::Options options;
  options.force_pcre2 = pcre2;
  Result<Regex> re = Regex::compile(pattern, options);
  EXPECT_TRUE(re.has_value()) << pattern << ": " << (re ? "" : re.error().message);
  if (!re) return Regex::builtin("(?:unused)");
  return std::move(*re);
}

std::vector<std::string> match_texts(const Regex& re, std::string_view subject) {
  std::vector<std::string> out;
  for (const RegexMatch& m : re.find_all(subject)) {
    // Match positions are byte offsets into the subject, so they cut the UTF-8 text directly. An
    // empty match adds an empty string, which lets the tables count empty matches as well.
    out.emplace_back(subject.substr(m.start, m.end - m.start));
  }
  return out;
}

std::string describe(std::string_view pattern, std::string_view subject, bool pcre2) {
  return std::string(pcre2 ? "[pcre2] " : "[auto] ") + std::string(pattern) + " on \"" +
         std::string(subject) + "\"";
}

TEST(RegexTest, DialectMeansTheSameOnBothBackEnds) {
  struct Case {
    std::string_view pattern;
    std::string_view subject;
    std::vector<std::string> expected;
  };
  // Several rows pin down points where an engine's defaults could differ. `$` must not match
  // before a final line feed, as it does in PCRE2 by default, so `a$` finds nothing in "a\n". The
  // lazy `\d{2,3}?` stops at two digits: "12345" gives "12" and "34", and the 5 left over is too
  // short to match.
  const Case cases[] = {
      // `\p{Han}` is the Han script: 、 and 。 are not in it.
      {R"(\p{Han}+)", "中文、句子。", {"中文", "句子"}},
      {R"([\p{Han}]+)", "【中文】", {"中文"}},
      {R"(\P{Han}+)", "中文、句子。", {"、", "。"}},
      {R"([\p{Script=Han}A-Z]+)", "中文、AB", {"中文", "AB"}},
      // Unicode `\d`, `\s`, `\w`, inside and outside brackets.
      {R"(\d+)", "１２３ and ٣4", {"１２３", "٣4"}},
      {R"([\d-]+)", "电话１２-3４", {"１２-3４"}},
      {R"(\s)", "a\u3000b\u00a0c\u2028d e", {"\u3000", "\u00a0", "\u2028", " "}},
      {R"([^\s]+)", "甲\u3000乙 丙", {"甲", "乙", "丙"}},
      {R"(\w+)", "ab_c1 中文！é", {"ab_c1", "中文", "é"}},
      {R"(\D+)", "a１b", {"a", "b"}},
      {R"(\S+)", "a\u3000b", {"a", "b"}},
      {R"(\W+)", "a、b！c", {"、", "！"}},
      // `\u{…}` code points, and an escaped backslash before a letter is not a class.
      {R"([ \u{3000}]+x)", "a \u3000x", {" \u3000x"}},
      {R"(\\d)", R"(\d 5)", {R"(\d)"}},
      {R"(\\\d)", R"(\d \5)", {R"(\5)"}},
      // Leftmost-first alternation, lazy and greedy repetition.
      {"ab|abc", "abc", {"ab"}},
      {"张|张三", "张三", {"张"}},
      {"a+?", "aaa", {"a", "a", "a"}},
      {"<.+?>", "<a><b>", {"<a>", "<b>"}},
      {"<.+>", "<a><b>", {"<a><b>"}},
      {R"(\d{2,3}?)", "12345", {"12", "34"}},
      // Inline flags; `.` stops at a line feed; `$` without (?m) is the very end.
      {"(?i:abc)d", "ABCd ABCD", {"ABCd"}},
      {"(?i)straße", "STRASSE Straße", {"Straße"}},
      {"a.b", "a\nb axb", {"axb"}},
      {"a$", "a\na", {"a"}},
      {"a$", "a\n", {}},
      {"(?m)^\\w+$", "ab\ncd\n", {"ab", "cd"}},
      {"^b", "ab", {}},
      // Successive matches and the empty-match rule.
      {"x*", "axxb", {"", "xx", ""}},
      {"a|", "aab", {"a", "a", ""}},
      {"(?m)^", "a\nb\n", {"", "", ""}},
  };
  for (bool pcre2 : kBackEnds) {
    for (const Case& c : cases) {
      Regex re = compile_on(c.pattern, pcre2);
      // This holds because no pattern in the table has a word boundary. A row with `\b` would run
      // on PCRE2 in the automatic pass too and fail here.
      EXPECT_EQ(re.uses_pcre2(), pcre2) << describe(c.pattern, c.subject, pcre2);
      EXPECT_EQ(match_texts(re, c.subject), c.expected) << describe(c.pattern, c.subject, pcre2);
    }
  }
}

// After an empty match the search has to move on by one character, or it would find the same place
// for ever: `x*?` on "xx" matches at 0, 1 and 2. The step is a UTF-8 character, not a byte. In
// "a中中b" each 中 takes three bytes, so `中*` matches at 0, then 1 to 7, skips the empty match at 7
// and ends with the one at 8.
TEST(RegexTest, SuccessiveMatchesSkipAnEmptyMatchWhereThePreviousEnded) {
  struct Case {
    std::string_view pattern;
    std::string_view subject;
    std::vector<std::pair<std::size_t, std::size_t>> expected;  // byte ranges
  };
  const Case cases[] = {
      {"x*", "axxb", {{0, 0}, {1, 3}, {4, 4}}},  // none at 3, right after "xx"
      {"x*", "", {{0, 0}}},
      {"x*?", "xx", {{0, 0}, {1, 1}, {2, 2}}},
      {"中*", "a中中b", {{0, 0}, {1, 7}, {8, 8}}},  // steps by whole characters
      {"a?", "中", {{0, 0}, {3, 3}}},
  };
  for (bool pcre2 : kBackEnds) {
    for (const Case& c : cases) {
      Regex re = compile_on(c.pattern, pcre2);
      std::vector<std::pair<std::size_t, std::size_t>> got;
      for (const RegexMatch& m : re.find_all(c.subject)) got.emplace_back(m.start, m.end);
      EXPECT_EQ(got, c.expected) << describe(c.pattern, c.subject, pcre2);
    }
  }
}

TEST(RegexTest, WordBoundaryIsUnicodeAndRunsOnPcre2) {
  struct Case {
    std::string_view subject;
    std::vector<std::string> expected;
  };
  // Han characters are word characters: there is no boundary between 本 and c.
  const Case cases[] = {
      {"本case号", {}},    {"a case b", {"case"}}, {"case", {"case"}},
      {"cases 1case", {}}, {"（case）", {"case"}}, {"é case_", {}},
  };
  // Compiled without force_pcre2, so the boundary alone must lead to PCRE2. RE2's own `\b` knows
  // ASCII word characters only and would see a boundary between 本 and c.
  Regex re = Regex::compile(R"(\bcase\b)").value();
  EXPECT_TRUE(re.uses_pcre2());
  for (const Case& c : cases) {
    EXPECT_EQ(match_texts(re, c.subject), c.expected) << c.subject;
  }
  Regex not_boundary = Regex::compile(R"(\Bb)").value();
  EXPECT_TRUE(not_boundary.uses_pcre2());
  // The two matches are the b after a and the b after 中. The middle b follows a space, which is a
  // boundary, so `\B` refuses it. With ASCII rules the b after 中 would be lost and only one match
  // would remain.
  EXPECT_EQ(match_texts(not_boundary, "ab b 中b"), (std::vector<std::string>{"b", "b"}));
}

TEST(RegexTest, ClassDifferenceSubtractsTheSecondClass) {
  struct Case {
    std::string_view pattern;
    std::string_view member;      // characters in the class
    std::string_view non_member;  // characters outside it
  };
  // A leading `^` negates the whole difference, not just its first operand. `[^\p{Han}--[的]]` is
  // everything outside "Han without 的", so 的 itself is a member while 张 is not.
  const Case cases[] = {
      // The forms of the built-in patterns: Han and literals minus literal characters.
      {R"([\p{Han}--[的是在 ，]])", "张三李", "的是在 ，a1、"},
      {R"([\p{Han}0-9--[的是]])", "张09", "的是aA、"},
      {R"([\p{Han}A-Za-z0-9\-#（）()--[的是，。]])", "张aZ9-#（）()", "的是，。、_"},
      {R"([\p{Han}A-Za-z0-9（）()·--[的“”《》【】]])", "张a·（", "的“”《》【】-"},
      // Ranges minus ranges, an operand without brackets, a negated difference.
      {R"([a-z--[aeiou]])", "bcdz", "aeiouA"},
      {R"([0-9--4])", "0359", "4a"},
      {R"([^\p{Han}--[的]])", "的a，", "张"},
      {R"([\w--[_\d]])", "aZ中é", "_1１ "},
      {R"([\d--[5-9]])", "0４９", "5a"},
      {R"([\s--[\n]])", " \u3000\t", "\na"},
  };
  for (bool pcre2 : kBackEnds) {
    for (const Case& c : cases) {
      // The added `+` makes one match cover a whole run of members. If a single character of the
      // member text were missing from the class, the run would break and the result would no
      // longer be one match equal to the full text.
      Regex re = compile_on(std::string(c.pattern) + "+", pcre2);
      for (std::string_view text : {c.member}) {
        std::vector<std::string> got = match_texts(re, text);
        EXPECT_EQ(got, std::vector<std::string>{std::string(text)})
            << describe(c.pattern, text, pcre2) << " translated " << re.translated();
      }
      // Here a single character wrongly in the class is enough to fail, because it would be a
      // match by itself. The translated pattern is printed, since a wrong class shows up in that
      // text first.
      EXPECT_TRUE(match_texts(re, c.non_member).empty())
          << describe(c.pattern, c.non_member, pcre2) << " translated " << re.translated();
    }
  }
}

TEST(RegexTest, UnsupportedClassOperationsAreCompileErrors) {
  // Intersection, symmetric difference and the subtraction of a negated class must be refused
  // rather than read as ordinary class characters, which would silently give a different set.
  for (std::string_view pattern : {R"([a-z&&[aeiou]])", R"([a-z~~[aeiou]])", R"([a--[^b]])"}) {
    Result<Regex> re = Regex::compile(pattern);
    ASSERT_FALSE(re.has_value()) << pattern;
    EXPECT_FALSE(re.error().message.empty()) << pattern;
  }
}

TEST(RegexTest, GroupsTellWhetherTheyTookPart) {
  for (bool pcre2 : kBackEnds) {
    Regex re = compile_on("a(b)?c|(d)", pcre2);
    // The count leaves out the whole match, so the groups are numbered 1 and 2 and group(3) is the
    // first one beyond it.
    ASSERT_EQ(re.group_count(), 2u);
    // Byte positions in the subject: "ac" is 0 to 2, "abc" is 3 to 6 with its b at 4, and d is at
    // 7. Only the second match uses group 1 and only the third uses group 2.
    std::vector<RegexMatch> all = re.find_all("ac abc d");
    // ASSERT rather than EXPECT, because the lines below index all[0] to all[2].
    ASSERT_EQ(all.size(), 3u) << pcre2;
    EXPECT_FALSE(all[0].group(1).matched());
    EXPECT_FALSE(all[0].group(2).matched());
    EXPECT_EQ(all[1].group(1).start, 4u);
    EXPECT_EQ(all[1].group(1).end, 5u);
    EXPECT_FALSE(all[1].group(2).matched());
    EXPECT_EQ(all[2].group(2).start, 7u);
    EXPECT_FALSE(all[2].group(3).matched());  // beyond the count

    // An empty group that took part is told apart from one that did not.
    Regex empty_group = compile_on("x()", pcre2);
    std::optional<RegexMatch> m = empty_group.find("x");
    ASSERT_TRUE(m.has_value());
    EXPECT_TRUE(m->group(1).matched());
    EXPECT_EQ(m->group(1).start, 1u);

    // With false as the third argument the groups are not filled in, but the range of the whole
    // match still is.
    std::optional<RegexMatch> no_groups = re.find("abc", 0, false);
    ASSERT_TRUE(no_groups.has_value());
    EXPECT_TRUE(no_groups->groups.empty());
    EXPECT_EQ(no_groups->end, 3u);
  }
}

TEST(RegexTest, FindFromAnOffsetKeepsTheTextBeforeAsContext) {
  for (bool pcre2 : kBackEnds) {
    // The offset moves the start of the search, not the start of the text. `^` still means byte 0,
    // so it cannot hold at offset 1.
    EXPECT_FALSE(compile_on("^b", pcre2).find("ab", 1).has_value()) << pcre2;
    std::optional<RegexMatch> m = compile_on("b", pcre2).find("abb", 2);
    ASSERT_TRUE(m.has_value());
    // Positions count from the start of the subject, not from the offset passed in.
    EXPECT_EQ(m->start, 2u);
    // Offset 3 is past the two bytes of "ab". That is answered as no match and not as an error.
    EXPECT_FALSE(compile_on("b", pcre2).find("ab", 3).has_value());
  }
  // `\b` also looks at the character before the offset: in "ab" it is a, so there is no boundary
  // at 1, while in "a b" it is a space, so there is one at 2.
  EXPECT_FALSE(Regex::compile(R"(\bb)").value().find("ab", 1).has_value());
  EXPECT_TRUE(Regex::compile(R"(\bb)").value().find("a b", 2).has_value());
}

TEST(RegexTest, ForEachStopsWhenTheVisitorSaysSo) {
  Regex re = Regex::compile(R"(\d)").value();
  std::vector<std::size_t> starts;
  re.for_each("1a2b3", [&](const RegexMatch& m) {
    starts.push_back(m.start);
    // True asks for the next match and false stops after the current one. The digits are at 0, 2
    // and 4: the first call returns true, the second returns false, and the 3 at byte 4 is not
    // visited.
    return starts.size() < 2;
  });
  EXPECT_EQ(starts, (std::vector<std::size_t>{0, 2}));

  std::size_t seen = 0;
  re.for_each("1a2b3", [&](const RegexMatch&) { ++seen; });  // a visitor without an answer
  EXPECT_EQ(seen, 3u);
}

TEST(RegexTest, MatchesEmptyTellsWhetherTheEmptyTextMatches) {
  struct Case {
    std::string_view pattern;
    bool expected;
  };
  const Case cases[] = {
      {"", true},   {"a?", true}, {"(?:abc)*", true}, {"x|", true},    {"^$", true},
      {"a", false}, {".", false}, {R"(\b)", false},   {R"(\B)", true}, {R"(\p{Han}+)", false},
  };
  for (bool pcre2 : kBackEnds) {
    for (const Case& c : cases) {
      // uses_pcre2 is not compared here, since the `\b` and `\B` rows run on PCRE2 in both passes.
      // An empty text has no word character, so it has no boundary: `\b` fails on it and `\B`
      // holds.
      EXPECT_EQ(compile_on(c.pattern, pcre2).matches_empty(), c.expected)
          << describe(c.pattern, "", pcre2);
    }
  }
}

TEST(RegexTest, CompileErrorsCarryTheEngineDescription) {
  struct Case {
    std::string_view pattern;
    // True when the pattern holds a word boundary, which makes PCRE2 the engine that has to refuse
    // it.
    bool pcre2;
  };
  const Case cases[] = {
      {"[abc", false},
      {"(ab", false},
      {"ab)", false},
      {"a{2,1}", false},
      {R"(\bx[)", true},
      {R"(\b(ab)", true},
      {R"(\bab))", true},
      {"a**", false},
      {R"(\p{NoSuchScript})", false},
      {"a\xFF", false},
      {R"(\b\p{NoSuchScript})", true},
  };
  for (const Case& c : cases) {
    Result<Regex> re = Regex::compile(c.pattern);
    ASSERT_FALSE(re.has_value()) << c.pattern;
    EXPECT_FALSE(re.error().message.empty()) << c.pattern;
    // Messages must stay on one line, whichever engine worded them.
    EXPECT_EQ(re.error().message.find('\n'), std::string::npos) << c.pattern;
    // None of these patterns compiles, so the boundary check has to give its answer for malformed
    // input too, such as an unclosed bracket after `\b`.
    EXPECT_EQ(pattern_needs_word_boundary(c.pattern), c.pcre2) << c.pattern;
  }
  EXPECT_NE(Regex::compile("[abc").error().message.find("missing ]"), std::string::npos);
}

TEST(RegexTest, BuiltinStopsTheProcessOnABadPattern) {
  // builtin returns a Regex and not a Result, so it has no way to report a bad pattern and ends
  // the process. EXPECT_DEATH runs the call in a child process and looks for the text in what that
  // process writes to stderr.
  EXPECT_DEATH(Regex::builtin("[abc"), "bad regex");
}

// An alternation of `count` distinct words, with a word boundary in front when asked.
std::string alternation(int count, bool word_boundary) {
  std::string p = word_boundary ? R"(\b(?:)" : "(?:";
  for (int i = 0; i < count; ++i) {
    if (i) p += '|';
    // The closing x keeps one word from being a prefix of another: without it w7919 (i = 1) would
    // also match the start of w79190 (i = 10). The largest product used, 39999 * 7919 = 316752081,
    // fits in an int.
    p += "w" + std::to_string(i * 7919) + "x";
  }
  p += ")";
  return p;
}

TEST(RegexTest, SizeLimitRejectsAnOversizedPattern) {
  Regex::Options mib;
  mib.max_size = 1 << 20;
  for (bool word_boundary : {false, true}) {
    Result<Regex> huge = Regex::compile(alternation(40000, word_boundary), mib);
    ASSERT_FALSE(huge.has_value()) << word_boundary;
    EXPECT_FALSE(huge.error().message.empty());
    Result<Regex> fits = Regex::compile(alternation(1000, word_boundary), mib);
    ASSERT_TRUE(fits.has_value()) << word_boundary;
    // w7919x is the word for i = 1. Finding it shows that the accepted pattern works and was not
    // cut down to fit the limit.
    EXPECT_EQ(match_texts(*fits, "a w7919x b"), std::vector<std::string>{"w7919x"});
  }
  // PCRE2's compiled size is checked against the limit itself.
  Regex::Options small;
  small.max_size = 4096;
  Result<Regex> over = Regex::compile(alternation(1000, true), small);
  ASSERT_FALSE(over.has_value());
  // The wording shows that the size check refused the pattern and not the engine's parser. The
  // short pattern below passes under the same 4096 limit.
  EXPECT_NE(over.error().message.find("compiled size"), std::string::npos);
  EXPECT_TRUE(Regex::compile(R"(\b\d{6}\b)", small).has_value());
}

// Atomic so that notices raised on other threads would be counted without a data race. The count
// carries over between tests, so a test that compares it must set it to zero first.
std::atomic<int> g_notices{0};
void count_notice(std::string_view) { ++g_notices; }

TEST(RegexTest, Pcre2LimitEndsTheMatchesAndIsNoticedOnce) {
  set_regex_notice_hook(&count_notice);
  g_notices = 0;
  // Exponential backtracking: the match limit (or the JIT stack) stops it.
  Regex re = Regex::compile(R"(\b(?:a|aa)+$)").value();
  std::string subject(40, 'a');
  subject += "b";
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(re.find_all(subject).empty());
  EXPECT_TRUE(re.find_all(subject).empty());
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_LT(elapsed, std::chrono::seconds(1));
  // Two searches were stopped but only one notice came, so repeats from the same compiled pattern
  // stay silent. The pattern `deep` below is compiled separately and brings the count to 2.
  EXPECT_EQ(g_notices.load(), 1);

  // Deep repetition on 200 KB of "a.a.a.…" runs out of JIT stack: the matches end there.
  std::string dots;
  for (int i = 0; i < 100000; ++i) dots += "a.";
  Regex deep = Regex::compile(R"(\b(?:a\.?)+\b$)").value();
  EXPECT_TRUE(deep.find_all(dots).empty());
  EXPECT_EQ(g_notices.load(), 2);
  set_regex_notice_hook(nullptr);
}

TEST(RegexTest, AdversarialInputsStayFast) {
  std::string dots;
  for (int i = 0; i < 100000; ++i) dots += "a.";
  const std::string digits(100000, '7');
  std::string letters;
  for (int i = 0; i < 50000; ++i) letters += "abcd";
  struct Case {
    std::string_view pattern;
    // Points at the long strings built above, which avoids copying them and requires them to
    // outlive the table.
    const std::string* subject;
  };
  // The rows with `\b` run on PCRE2 and the others on RE2, whose search time grows linearly with
  // the text. In the street row the letters contain no white space, so `\s+` can never match, yet
  // the first `[A-Za-z]+` can give back its 200000 letters one at a time.
  const Case cases[] = {
      {R"((?:a\.?)+$)", &dots},
      {R"((?:\w+\.)+\w+@)", &dots},
      {R"(\d{15,17}[\dXx]?)", &digits},
      {R"((?:\d+)+x)", &digits},
      {R"(\b\d{6}\b)", &digits},
      {R"(\b[A-Za-z]+(?:\s+[A-Za-z]+)*\s+(?:Road|Street)\b)", &letters},
      {R"([a-z]+?\d)", &letters},
  };
  set_regex_notice_hook(&count_notice);
  for (const Case& c : cases) {
    Regex re = Regex::compile(c.pattern).value();
    const auto start = std::chrono::steady_clock::now();
    (void)re.find_all(*c.subject);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(elapsed, std::chrono::milliseconds(500)) << c.pattern;
  }
  set_regex_notice_hook(nullptr);
}

TEST(RegexTest, ACompiledPatternIsSharedBetweenThreads) {
  // One pattern for each engine: the first has no word boundary, the second has one.
  for (std::string_view pattern : {R"(\p{Han}+(\d+))", R"(\b\p{Han}+(\d+)\b)"}) {
    const Regex re = Regex::compile(pattern).value();
    std::string subject;
    for (int i = 0; i < 2000; ++i) subject += "中文" + std::to_string(i) + " ";
    const std::size_t expected = re.find_all(subject).size();
    ASSERT_EQ(expected, 2000u) << pattern;
    std::atomic<int> agree{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&] {
        // The comparison adds 1 when a thread finds as many matches as the single-threaded search
        // did. Four threads with five rounds each make 20.
        for (int k = 0; k < 5; ++k) agree += re.find_all(subject).size() == expected;
      });
    }
    // The threads hold re, subject and agree by reference, so they must be joined before those go
    // out of scope and before the count is read.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(agree.load(), 20) << pattern;
  }
}

TEST(RegexTest, TranslatorRewritesTokensForEachBackEnd) {
  struct Case {
    std::string_view pattern;
    // RE2's `\d` and `\w` cover ASCII only, so they are written out as Unicode categories to keep
    // the meaning equal on both engines.
    std::string_view re2;
    // A bare script name in current PCRE2 also takes in characters shared between scripts, such as
    // 、 and 。, so the script is asked for with `sc:`.
    std::string_view pcre2;
  };
  // A difference is rewritten as a negated union: A minus B is everything that is neither in B nor
  // outside A. So `[\p{Han}--[的是]]` becomes `[^是的\P{Han}]`, with the subtracted characters in code
  // point order.
  const Case cases[] = {
      {R"(\p{Han}+)", R"(\p{Han}+)", R"(\p{sc:Han}+)"},
      {R"([^\P{Han}])", R"([^\P{Han}])", R"([^\P{sc:Han}])"},
      {R"(\p{Lu}\pL)", R"(\p{Lu}\p{L})", R"(\p{Lu}\p{L})"},
      {R"(\p{Script=Han}\p{gc=Nd})", R"(\p{Han}\p{Nd})", R"(\p{sc:Han}\p{Nd})"},
      {R"(\d\D)", R"(\p{Nd}\P{Nd})", R"(\d\D)"},
      {R"(\w)", R"([\p{L}\p{M}\p{Nd}\p{Pc}])", R"(\w)"},
      {R"(\u{3000}\u{41})", R"(\x{3000}A)", R"(\x{3000}A)"},
      {R"(\\d\\p)", R"(\\d\\p)", R"(\\d\\p)"},
      {R"([\p{Han}--[的是]])", R"([^是的\P{Han}])", R"([^是的\P{sc:Han}])"},
      {R"(\Q\d[\E\d)", R"(\Q\d[\E\p{Nd})", R"(\Q\d[\E\d)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(translate_for_re2(c.pattern).value(), c.re2) << c.pattern;
    EXPECT_EQ(translate_for_pcre2(c.pattern).value(), c.pcre2) << c.pattern;
  }
  EXPECT_TRUE(pattern_needs_word_boundary(R"(a\b)"));
  EXPECT_TRUE(pattern_needs_word_boundary(R"(\Ba)"));
  // An escaped backslash followed by b is not a boundary, and neither is `\b` inside a `\Q…\E`
  // quotation, where it is plain text.
  EXPECT_FALSE(pattern_needs_word_boundary(R"(\\b)"));
  EXPECT_FALSE(pattern_needs_word_boundary(R"([b\-]\Qa\b\E)"));
}

}  // namespace
}  // namespace kovra
