// The inside of `Regex` (private to text/regex*.cpp): the compiled back ends of one pattern, the
// per-thread PCRE2 state, and RE2's DFA events as this thread saw them. regex.cpp compiles and
// runs plain searches; regex_bounded.cpp runs searches under a work budget.
#pragma once

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#include <re2/re2.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kovra/regex.h"
#include "text/byte_chain.h"

namespace kovra::regex_detail {

struct CodeFree {
  void operator()(pcre2_code* c) const { pcre2_code_free(c); }
};
using PcreCode = std::unique_ptr<pcre2_code, CodeFree>;

struct MatchContextFree {
  void operator()(pcre2_match_context* c) const { pcre2_match_context_free(c); }
};
struct JitStackFree {
  void operator()(pcre2_jit_stack* s) const { pcre2_jit_stack_free(s); }
};
struct MatchDataFree {
  void operator()(pcre2_match_data* d) const { pcre2_match_data_free(d); }
};

// What one thread needs to run PCRE2 searches: a match context with the limits, its JIT stack,
// and match data that grows to the largest group count seen.
class PcreThreadState {
 public:
  PcreThreadState();
  pcre2_match_context* context() const { return context_.get(); }
  // Match data with at least `pairs` offset pairs, or null when out of memory.
  pcre2_match_data* match_data(std::uint32_t pairs);

 private:
  std::unique_ptr<pcre2_match_context, MatchContextFree> context_;
  std::unique_ptr<pcre2_jit_stack, JitStackFree> stack_;
  std::unique_ptr<pcre2_match_data, MatchDataFree> data_;
  std::uint32_t pairs_ = 0;
};

PcreThreadState& pcre_thread_state();

// RE2's DFA events on this thread, counted by hooks installed with the first RE2 compile: how
// often a DFA gave up (RE2 then runs its NFA on the same text) and how many states its caches
// flushed. A bounded search reads them around each call it makes.
struct DfaEvents {
  std::uint64_t failures = 0;
  std::uint64_t flushed_states = 0;
};
DfaEvents& dfa_events();
void install_dfa_hooks();

// Compile options of every PCRE2 pattern. ALT_CIRCUMFLEX: `(?m)^` also matches after a final line
// feed, as on RE2.
inline constexpr std::uint32_t kPcre2CompileFlags =
    PCRE2_UTF | PCRE2_UCP | PCRE2_DOLLAR_ENDONLY | PCRE2_ALT_CIRCUMFLEX | PCRE2_NEVER_BACKSLASH_C;

// The memory an RE2 program of `steps` instructions is compiled with when it is searched under a
// budget: room for its DFA (about 640 bytes an instruction, at least 2 MiB, at most 16 MiB).
// RE2 grows a DFA's cache only as it builds states, up to this; filling it costs time no hook
// reports, so it is kept no larger than the program needs.
std::size_t search_memory(std::size_t steps);

// RE2's options for the engine's patterns: UTF-8, first match (not longest), `.` without line
// feeds, no logging; `max_mem` bytes for the compiled program when not 0.
re2::RE2::Options re2_options(std::size_t max_mem);

// One RE2 search of [from, to) of `subject` (the rest of the subject stays context for the
// assertions), reporting the first `groups` capture groups.
std::optional<RegexMatch> re2_match(const re2::RE2& program, std::string_view subject,
                                    std::size_t from, std::size_t to, re2::RE2::Anchor anchor,
                                    std::size_t groups);

// Compiles a translated pattern for PCRE2 with kPcre2CompileFlags and `extra_flags`, newline LF;
// null on failure, with PCRE2's error code and offset.
PcreCode compile_pcre2(const std::string& pattern, std::uint32_t extra_flags, int& code,
                       PCRE2_SIZE& offset);

// The PCRE2 message for an error code.
std::string pcre2_message(int code);

// The scout of a pattern that runs on PCRE2: the pattern in RE2 syntax without its word
// boundaries, and with every class escape (`\d`, `\s`, `\w`, `\p{…}` and their negations)
// widened so that it holds every character the escape may match on PCRE2, whatever either back
// end's Unicode tables say. Wherever the pattern matches, its scout matches from the same
// position, so no match of the pattern starts before the scout's first match. Answers an error
// when no such pattern can be written (a widened class complemented or subtracted, a
// case-insensitive pattern); the caller then searches without a scout.
Result<std::string> translate_for_scout(std::string_view pattern);

// The form of a pattern that joins the scan set (scan_set.h), in RE2 syntax: its scout (or, for
// a pattern that runs on RE2 and has none, its RE2 form) with every anchor (`^`, `$`, `\A`,
// `\z`, `\Z`, `\G`) written as an empty group. It matches wherever the pattern does in a text
// or in any part of it, whatever context the part keeps. Answers an error for a pattern that runs
// on PCRE2 where translate_for_scout does.
Result<std::string> translate_unanchored(std::string_view pattern, bool pcre_backend);

}  // namespace kovra::regex_detail

namespace kovra {

class LiteralFilter;

struct Regex::Impl {
  std::string source;      // the pattern as given, for notices
  std::string translated;  // as handed to the back end
  Regex::Options options;
  std::size_t group_count = 0;
  bool empty_match = false;
  // RE2: the program, compiled under the size limit (and, when that limit leaves its DFA too
  // little memory, compiled once more with room to search fast).
  std::unique_ptr<re2::RE2> re2;
  regex_detail::PcreCode pcre;
  bool jit = false;
  // PCRE2 tries a match at every position unless it knows the first character or bytes of a
  // match, which it never does for a pattern that starts with a Unicode class; the scout
  // (regex_detail::translate_for_scout) then finds on RE2's DFA where the first match can start.
  // Null when PCRE2 skips ahead on its own, or when the pattern has no scout (it does not
  // translate or compile on RE2).
  std::unique_ptr<re2::RE2> scout;
  mutable std::atomic<bool> limit_noticed{false};

  // Literals every match holds (regex_literals.h); empty when none are known. The last answer of
  // a literal filter is remembered as (filter id << 1) | may match.
  std::vector<std::string> literals;
  // Sets of byte chains every match holds (regex_literals.h); empty when none are known. The
  // filter's answer covers both.
  std::vector<ByteChains> chains;
  std::optional<ByteChain> whole_chain;  // every match fits it, when known
  mutable std::atomic<std::uint64_t> filter_answer{0};
  // The pattern's number in the scan set (scan_set.h) plus one; 0 while it was never searched
  // over a whole filtered text, kNotScanned when it stays out of the set.
  static constexpr std::size_t kNotScanned = static_cast<std::size_t>(-1);
  mutable std::atomic<std::size_t> scan_member{0};
  // After a search that ran: a built-in pattern searched over the whole filtered text for the
  // first time joins the scan set when it found nothing.
  void note_search(std::string_view subject, std::size_t from, bool found) const;

  // A built-in pattern is translated at once and compiled on its back end at its first search
  // that the literal filter lets through.
  bool deferred = false;
  bool pcre_backend = false;
  mutable std::once_flag built;

  // Built when a bounded search first needs it (or by `prepare_bounded`): for RE2, the window
  // form of the pattern (regex_window.h) after a lazy `(?s:.*?)`; for PCRE2, the pattern compiled
  // with callouts that count its work. Null when it could not be built: a bounded RE2 search then
  // searches the whole rest each time; a PCRE2 one counts calls and bytes only.
  mutable std::once_flag bounded_once;
  mutable std::unique_ptr<re2::RE2> window_re2;
  mutable regex_detail::PcreCode counted;
  mutable bool counted_jit = false;

  Result<void> build_re2(const Regex::Options& options);
  Result<void> build_pcre2(const Regex::Options& options);
  void build_scout();
  // Compiles a deferred built-in pattern, once; nothing for any other pattern.
  void ensure_built() const;
  // False when none of the literals can occur in `subject` from byte `from` on, so that the
  // pattern cannot match there: the literal filter of this thread says so for its text, or a
  // short subject does not hold any of them.
  bool may_match_in(std::string_view subject, std::size_t from) const;
  bool filter_may_match(const LiteralFilter& filter) const;
  void build_bounded() const;
  void prepare_bounded() const;  // build_bounded, once

  std::optional<RegexMatch> find(std::string_view subject, std::size_t from, bool groups) const;
  std::optional<RegexMatch> find_pcre2(std::string_view subject, std::size_t from,
                                       bool groups) const;
  void notice_limit(const std::string& what) const;
};

}  // namespace kovra
