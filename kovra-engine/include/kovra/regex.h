// kovra/regex.h: regular expressions in the one dialect of the system's patterns (Unicode
// classes, `\p{Han}`, `\b`, class difference `[X--[Y]]`, leftmost-first alternation, lazy
// repetition, inline flags), run on a linear-time engine. Each pattern is translated once and
// compiled on one of two back ends: RE2 for every pattern without `\b`/`\B`, PCRE2 (UTF, UCP,
// JIT, match limit) for those with a Unicode word boundary. Offsets are byte offsets into the
// subject, which must be valid UTF-8 (validated where text enters the system; never re-checked
// here); `TextIndex::char_at_byte` (kovra/text.h) turns them into character positions.
//
//   Result<Regex> re = Regex::compile(R"(\b[A-Z]{2}\d{4}\b)");
//   if (!re) return fail(re.error());            // the engine's description of the fault
//   for (const RegexMatch& m : re->find_all(text)) use(text.substr(m.start, m.end - m.start));
//
//   static const Regex kDate = Regex::builtin(R"(\d{4}年\d{1,2}月)");  // compiled once
//
// A compiled `Regex` is immutable and safe to share between threads. Built-in patterns are made
// once per process with `Regex::builtin` inside a function-local static: translated at once, and
// compiled on their back end at their first search (once, whichever thread searches first).
//
// Every pattern knows literals that each of its matches holds. While a literal filter of the
// engine is installed on the searching thread and its text holds the subject, a search whose
// literals cannot occur in that text answers nothing without running the pattern (and a built-in
// pattern that is never run is never compiled).
//
// Patterns from outside (the user's rules, and any pattern run over text of unbounded size) are
// searched with `for_each_bounded`, whose work on one subject is capped by a `RegexBudget`
// (regex_budget.h): leftmost-first matching can cost far more than linear time over all the
// matches of a text on either back end (RE2 rescans what follows each match as long as a
// longer alternative may still match; PCRE2 backtracks), and a bounded search stops instead.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "kovra/error.h"
#include "kovra/regex_budget.h"

namespace kovra {

// One match: the byte range of the whole match and of each capture group. A group that did not
// take part in the match has `start == npos`.
struct RegexMatch {
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);
  struct Group {
    std::size_t start = npos;
    std::size_t end = npos;
    bool matched() const { return start != npos; }
  };
  std::size_t start = 0;
  std::size_t end = 0;
  std::vector<Group> groups;  // groups[0] is group 1

  // Group `n` (1-based); a group beyond the pattern's count reads as not matched.
  Group group(std::size_t n) const {
    return n >= 1 && n <= groups.size() ? groups[n - 1] : Group{};
  }
};

// How a bounded search ended.
enum class SearchEnd {
  Complete,    // every match was visited, or the visitor stopped the search
  OverBudget,  // the work budget (or a back end's own resource limit) ran out first: the
               // matches visited are right, the ones after them were not looked for
};

class Regex {
 public:
  struct Options {
    // Compiled-size limit in bytes (RE2 program memory, PCRE2 compiled size); 0 = engine default.
    // An RE2 pattern must compile within it; a large one is then compiled once more with room
    // for its DFA, since under a small limit RE2 would search on its far slower NFA.
    std::size_t max_size = 0;
    // Run on PCRE2 even without a word boundary (for tests that compare the back ends).
    bool force_pcre2 = false;
  };

  // Translates and compiles a pattern. On failure the error's message is the engine's
  // description of what is wrong with the pattern.
  static Result<Regex> compile(std::string_view pattern, Options options);
  static Result<Regex> compile(std::string_view pattern) { return compile(pattern, Options{}); }

  // A built-in pattern, compiled at its first search; a pattern that does not translate (at
  // once) or compile (at that search) ends the process with "bad regex". Use inside a
  // function-local static so it is made once.
  static Regex builtin(std::string_view pattern);

  // A moved-from Regex may only be assigned to or destroyed.
  Regex(Regex&&) noexcept;
  Regex& operator=(Regex&&) noexcept;
  ~Regex();

  // The first match that starts at or after byte `from` of `subject` (the bytes before `from`
  // still count as context for `\b` and anchors); `from` must be a character boundary no greater
  // than the subject's length. With `groups` false, capture groups are not reported, which is
  // faster. No match, or a PCRE2 resource limit hit (see `set_regex_notice_hook`), answers
  // nothing. Never throws.
  std::optional<RegexMatch> find(std::string_view subject, std::size_t from = 0,
                                 bool groups = true) const;

  // True when the pattern matches the empty text.
  bool matches_empty() const;

  // The successive non-overlapping matches, left to right; after a match the search resumes at
  // its end, and an empty match right where the previous match ended is not reported. A PCRE2
  // resource limit ends the matches of this pattern in this subject (logged once).
  std::vector<RegexMatch> find_all(std::string_view subject, bool groups = true) const;

  // Calls `visit(match)` for each successive match as find_all would list them; stops early when
  // `visit` returns false (a visitor that returns nothing sees every match).
  template <class Visit>
  void for_each(std::string_view subject, Visit&& visit, bool groups = true) const;

  // The successive matches as `for_each` lists them, each the same as `for_each` would give, as
  // long as `budget` lasts; charges `budget` for the work done (regex_budget.h). Answers
  // `OverBudget` when the budget ran out (or PCRE2 hit one of its own limits) before the last
  // match was found: nothing is noticed or logged here, the caller knows what the pattern is.
  // Successive searches may share a budget. Never throws.
  template <class Visit>
  SearchEnd for_each_bounded(std::string_view subject, RegexBudget& budget, Visit&& visit,
                             bool groups = true) const;

  // Builds now what the first bounded search would otherwise build: the helper pattern that
  // lets RE2 search in windows, or PCRE2's work-counting compile. Safe from any thread.
  void prepare_bounded() const;

  // Number of capture groups.
  std::size_t group_count() const;
  // Whether this pattern runs on PCRE2 (it has a word boundary).
  bool uses_pcre2() const;
  // The translated pattern as handed to the back end.
  const std::string& translated() const;

  // The compiled back ends, private to text/regex*.cpp (declared in regex_impl.h).
  struct Impl;

 private:
  explicit Regex(std::unique_ptr<Impl> impl);
  SearchEnd bounded(std::string_view subject, RegexBudget& budget,
                    const std::function<bool(const RegexMatch&)>& visit, bool groups) const;
  std::unique_ptr<Impl> impl_;
};

// Translates a pattern of the system's dialect into the syntax of one back end, token by token:
// `\p{Han}` (also `\p{Script=Han}`) as the Han script, `\u{h…}` as `\x{h…}`, class difference
// `[X--[Y]]` as explicit classes, POSIX classes as their ASCII ranges, and for RE2 `\d`, `\s`,
// `\w` as explicit Unicode classes. Answers an error for a class operation it cannot express
// (intersection, symmetric difference, subtracting a negated class), for an unclosed class and
// for `\C` (one byte, which could split a character).
Result<std::string> translate_for_re2(std::string_view pattern);
Result<std::string> translate_for_pcre2(std::string_view pattern);

// True when the pattern uses `\b` or `\B` outside a character class.
bool pattern_needs_word_boundary(std::string_view pattern);

// Sets where the one-time notices of resource limits go (default: standard error; null restores
// it). A notice is given once per pattern and process. The hook is process-wide and may be called
// from any thread that searches; set it once at start.
void set_regex_notice_hook(void (*hook)(std::string_view notice));
// Hands one notice to that hook (for layers above that report on their own patterns).
void regex_notice(std::string_view notice);

namespace regex_detail {
// The byte offset just after the character that starts at `pos`; past the end when `pos` is the
// end of the subject.
inline std::size_t after_char(std::string_view subject, std::size_t pos) {
  if (pos >= subject.size()) return subject.size() + 1;
  ++pos;
  while (pos < subject.size() && (static_cast<unsigned char>(subject[pos]) & 0xC0) == 0x80) ++pos;
  return pos;
}
}  // namespace regex_detail

template <class Visit>
void Regex::for_each(std::string_view subject, Visit&& visit, bool groups) const {
  std::size_t pos = 0;                      // where the next search starts
  std::size_t last_end = RegexMatch::npos;  // end of the last match found
  while (pos <= subject.size()) {
    std::optional<RegexMatch> m = find(subject, pos, groups);
    if (!m) return;
    if (m->start == m->end) {
      // Resume one character further so that the search makes progress; an empty match right
      // where the previous match ended is skipped.
      pos = regex_detail::after_char(subject, m->end);
      if (m->end == last_end) continue;
    } else {
      pos = m->end;
    }
    last_end = m->end;
    if constexpr (std::is_void_v<std::invoke_result_t<Visit&, const RegexMatch&>>) {
      visit(static_cast<const RegexMatch&>(*m));
    } else {
      if (!visit(static_cast<const RegexMatch&>(*m))) return;
    }
  }
}

template <class Visit>
SearchEnd Regex::for_each_bounded(std::string_view subject, RegexBudget& budget, Visit&& visit,
                                  bool groups) const {
  return bounded(
      subject, budget,
      [&visit](const RegexMatch& m) {
        if constexpr (std::is_void_v<std::invoke_result_t<Visit&, const RegexMatch&>>) {
          visit(m);
          return true;
        } else {
          return static_cast<bool>(visit(m));
        }
      },
      groups);
}

}  // namespace kovra
