// Bounded searches (`Regex::for_each_bounded`): every match as the plain iteration lists it, with
// the work counted against a budget.
//
// RE2 searches in windows. A search inside a window [start, end) reads at most the window's
// bytes (RE2's DFA never reads past the end it is given), which is what makes the work
// countable: searched over the whole rest of the subject, one search can read to the end of a
// line or of the text before it knows that no longer alternative matches, and doing that after
// every match is quadratic. In a window, the window form of the pattern (regex_window.h) tells
// where the pattern's next match in the whole subject ends, whenever that is before the
// window's end; the pattern itself then finds that match (and its groups) up to there. When the
// window cannot tell, it is searched again twice as wide, up to the end of the subject, where the
// pattern itself runs.
//
// PCRE2 searches the whole rest of the subject, compiled with automatic callouts: every pattern
// item it tries calls back and is counted, backtracking included, and the callout ends the search
// when the budget is spent.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kovra/regex.h"
#include "text/regex_impl.h"
#include "text/regex_window.h"

namespace kovra {
namespace {

using regex_detail::dfa_events;
using regex_detail::DfaEvents;
using regex_detail::pcre_thread_state;
using regex_detail::PcreThreadState;
using VisitFn = std::function<bool(const RegexMatch&)>;

// Window widths of RE2 searches, in bytes: the first window (narrower for large programs, so
// that a first search on RE2's NFA stays cheap: at most kFirstWindowSteps bytes × instructions),
// and the widest one a window grows to while it finds nothing (a window that cannot decide
// grows without limit).
constexpr std::size_t kFirstWindow = 256;
constexpr std::size_t kNarrowestWindow = 16;
constexpr std::size_t kFirstWindowSteps = std::size_t{1} << 20;
constexpr std::size_t kWidestQuietWindow = 64 * 1024;
constexpr std::size_t npos = RegexMatch::npos;

std::uint64_t times(std::uint64_t a, std::uint64_t b) {
  if (a != 0 && b > ~std::uint64_t{0} / a) return ~std::uint64_t{0};
  return a * b;
}

// The end of a window that starts at `from` and spans at least `width` bytes: the character
// boundary at or after from + width, at most the end of the subject.
std::size_t window_end(std::string_view subject, std::size_t from, std::size_t width) {
  if (width >= subject.size() - from) return subject.size();
  std::size_t end = from + width;
  while (end < subject.size() && (static_cast<unsigned char>(subject[end]) & 0xC0) == 0x80) ++end;
  return end;
}

// One RE2 search of [from, to) of `context` (the rest of `context` is context for the
// assertions) reporting `groups` capture groups, charged to `budget`: the call, the bytes, and
// an NFA run or DFA cache flushes when the hooks saw them (then `dfa_strained` is set).
std::optional<RegexMatch> charged_re2(const re2::RE2& program, std::string_view context,
                                      std::size_t from, std::size_t to, re2::RE2::Anchor anchor,
                                      std::size_t groups, RegexBudget& budget, bool& dfa_strained) {
  DfaEvents& events = dfa_events();
  const DfaEvents before = events;
  std::optional<RegexMatch> m = regex_detail::re2_match(program, context, from, to, anchor, groups);
  const std::uint64_t bytes = to - from;
  const std::uint64_t steps = static_cast<std::uint64_t>(program.ProgramSize());
  std::uint64_t units = RegexBudget::kCallUnits + times(bytes, RegexBudget::kByteUnits);
  if (events.failures != before.failures || events.flushed_states != before.flushed_states) {
    dfa_strained = true;
  }
  if (events.failures != before.failures) {
    units += times(times(times(bytes, steps), RegexBudget::kNfaUnitsPerStep),
                   events.failures - before.failures);
  }
  units += times(events.flushed_states - before.flushed_states,
                 RegexBudget::kStateUnits + times(steps, RegexBudget::kByteUnits));
  budget.charge(units);
  return m;
}

class Re2Iteration {
 public:
  Re2Iteration(const Regex::Impl& impl, std::string_view subject, RegexBudget& budget,
               const VisitFn& visit, bool groups)
      : impl_(impl),
        subject_(subject),
        budget_(budget),
        visit_(visit),
        group_count_(groups ? impl.group_count : 0) {}

  SearchEnd run() {
    const std::size_t n = subject_.size();
    const std::size_t steps = static_cast<std::size_t>(impl_.re2->ProgramSize());
    const std::size_t first = std::clamp(kFirstWindowSteps / std::max<std::size_t>(steps, 1),
                                         kNarrowestWindow, kFirstWindow);
    std::size_t width = first;
    std::size_t pos = 0;  // where the next search starts
    while (pos <= n) {
      // The window form is built when a window first falls short of the end; without one each
      // search runs over the whole rest.
      std::size_t end = window_end(subject_, pos, width);
      if (end < n && window() == nullptr) end = n;
      bool decided = false;
      if (end < n) {
        // Where the pattern's next match ends, if the window can tell: the window form runs
        // with the window's end as the end of the text, anchored here after a lazy `(?s:.*?)`.
        if (!affordable(*window(), end - pos)) return SearchEnd::OverBudget;
        const std::optional<RegexMatch> reach =
            charged_re2(*window(), subject_.substr(0, end), pos, end, re2::RE2::ANCHOR_START, 0,
                        budget_, dfa_strained_);
        if (!reach || reach->end == end) {
          // Undecided: a way through the pattern reaches the end (or nothing matches before it).
          width *= 2;
          continue;
        }
        end = reach->end;  // the match ends here: search up to it with the pattern itself
        decided = true;
      }
      if (!affordable(*impl_.re2, end - pos)) return SearchEnd::OverBudget;
      const std::optional<RegexMatch> m =
          charged_re2(*impl_.re2, subject_, pos, end, re2::RE2::UNANCHORED, group_count_, budget_,
                      dfa_strained_);
      if (!m) {
        if (!decided) return SearchEnd::Complete;  // the whole rest holds no more matches
        width = n;  // the two forms disagree (they never should): search the whole rest
        continue;
      }
      // The pattern's match. An empty match right where the match before ended is passed over.
      // The next window is twice as wide as what this search needed, so that dense matches are
      // not charged a wide window each.
      const bool empty = m->start == m->end;
      width = std::clamp(2 * (m->end - pos), kNarrowestWindow, first);
      pos = empty ? regex_detail::after_char(subject_, m->end) : m->end;
      if (!empty || m->end != last_end_) {
        last_end_ = m->end;
        if (!visit_(*m)) return SearchEnd::Complete;
      }
      if (pos <= n && budget_.exhausted()) return SearchEnd::OverBudget;
    }
    return SearchEnd::Complete;
  }

 private:
  const re2::RE2* window() {
    if (!window_built_) {
      impl_.prepare_bounded();
      window_built_ = true;
    }
    return impl_.window_re2.get();
  }

  // Whether a search of `bytes` bytes with `program` may still be afforded: its cost is known
  // only afterwards, so a search is not started that would overrun the budget even at DFA
  // speed, or at NFA speed once this search saw the DFA give up or flush its cache (the sign
  // that it is about to give up).
  bool affordable(const re2::RE2& program, std::size_t bytes) const {
    std::uint64_t cost = RegexBudget::kCallUnits + times(bytes, RegexBudget::kByteUnits);
    if (dfa_strained_) {
      cost = times(times(bytes, static_cast<std::uint64_t>(program.ProgramSize())),
                   RegexBudget::kNfaUnitsPerStep);
    }
    return cost <= budget_.remaining();
  }

  const Regex::Impl& impl_;
  std::string_view subject_;
  RegexBudget& budget_;
  const VisitFn& visit_;
  std::size_t group_count_;
  std::size_t last_end_ = npos;
  bool dfa_strained_ = false;
  bool window_built_ = false;
};

// Counts the callouts of one PCRE2 search and ends it when the budget would be spent.
struct CalloutCount {
  std::uint64_t count = 0;
  std::uint64_t limit = 0;
};

int count_callout(pcre2_callout_block*, void* data) {
  auto* c = static_cast<CalloutCount*>(data);
  return ++c->count > c->limit ? PCRE2_ERROR_CALLOUT : 0;
}

class Pcre2Iteration {
 public:
  Pcre2Iteration(const Regex::Impl& impl, std::string_view subject, RegexBudget& budget,
                 const VisitFn& visit, bool groups)
      : impl_(impl), subject_(subject), budget_(budget), visit_(visit), groups_(groups) {}

  SearchEnd run() {
    const std::size_t n = subject_.size();
    std::size_t pos = 0;
    std::size_t last_end = npos;
    while (pos <= n) {
      if (budget_.exhausted()) return SearchEnd::OverBudget;
      std::optional<RegexMatch> m;
      if (!search(pos, m)) return SearchEnd::OverBudget;
      if (!m) return SearchEnd::Complete;
      if (m->start == m->end) {
        pos = regex_detail::after_char(subject_, m->end);
        if (m->end == last_end) continue;
      } else {
        pos = m->end;
      }
      last_end = m->end;
      if (!visit_(*m)) return SearchEnd::Complete;
    }
    return SearchEnd::Complete;
  }

 private:
  // One counted search from `from`; answers false when it was stopped (budget or a limit).
  bool search(std::size_t from, std::optional<RegexMatch>& out) {
    PcreThreadState& state = pcre_thread_state();
    const bool counted = impl_.counted != nullptr;
    pcre2_code* code = counted ? impl_.counted.get() : impl_.pcre.get();
    const bool jit = counted ? impl_.counted_jit : impl_.jit;
    pcre2_match_data* data =
        state.match_data(groups_ ? static_cast<std::uint32_t>(impl_.group_count) + 1 : 1);
    if (data == nullptr) return false;
    CalloutCount callouts{0, budget_.remaining() / RegexBudget::kCalloutUnits + 1};
    pcre2_match_context* context = state.context();
    pcre2_set_callout(context, &count_callout, &callouts);
    const auto* text = reinterpret_cast<PCRE2_SPTR>(subject_.data());
    const int rc =
        jit ? pcre2_jit_match(code, text, subject_.size(), from, 0, data, context)
            : pcre2_match(code, text, subject_.size(), from, PCRE2_NO_UTF_CHECK, data, context);
    pcre2_set_callout(context, nullptr, nullptr);
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data);
    const std::size_t reached = rc >= 0 ? ov[1] : subject_.size();
    budget_.charge(RegexBudget::kCallUnits + (reached - from) +
                   times(callouts.count, RegexBudget::kCalloutUnits));
    if (rc == PCRE2_ERROR_NOMATCH) return true;
    if (rc < 0) return false;
    RegexMatch m;
    m.start = ov[0];
    m.end = ov[1];
    if (groups_) {
      m.groups.resize(impl_.group_count);
      for (std::size_t g = 0; g < impl_.group_count; ++g) {
        if (ov[2 * (g + 1)] == PCRE2_UNSET) continue;
        m.groups[g].start = ov[2 * (g + 1)];
        m.groups[g].end = ov[2 * (g + 1) + 1];
      }
    }
    out = std::move(m);
    return true;
  }

  const Regex::Impl& impl_;
  std::string_view subject_;
  RegexBudget& budget_;
  const VisitFn& visit_;
  bool groups_;
};

}  // namespace

void Regex::Impl::build_bounded() const {
  if (re2) {
    Result<std::string> form = window_pattern(translated);
    if (!form) return;
    re2::RE2::Options opts;
    opts.set_encoding(re2::RE2::Options::EncodingUTF8);
    opts.set_log_errors(false);
    opts.set_max_mem(static_cast<std::int64_t>(
        regex_detail::search_memory(static_cast<std::size_t>(re2->ProgramSize()) * 3 / 2)));
    auto compiled = std::make_unique<re2::RE2>("(?s:.*?)(?:" + *form + ")", opts);
    if (compiled->ok()) window_re2 = std::move(compiled);
    // RE2 compiles the reverse program that finds where a match starts on first use; now.
    (void)re2->ReverseProgramSize();
    return;
  }
  int code = 0;
  PCRE2_SIZE offset = 0;
  counted = regex_detail::compile_pcre2(translated, PCRE2_AUTO_CALLOUT, code, offset);
  if (counted) counted_jit = pcre2_jit_compile(counted.get(), PCRE2_JIT_COMPLETE) == 0;
}

void Regex::Impl::prepare_bounded() const {
  std::call_once(bounded_once, [this] { build_bounded(); });
}

void Regex::prepare_bounded() const {
  impl_->ensure_built();
  impl_->prepare_bounded();
}

SearchEnd Regex::bounded(std::string_view subject, RegexBudget& budget, const VisitFn& visit,
                         bool groups) const {
  if (!impl_->may_match_in(subject, 0)) return SearchEnd::Complete;
  impl_->ensure_built();
  if (!impl_->re2) impl_->prepare_bounded();
  if (subject.data() == nullptr) subject = std::string_view("", 0);
  if (impl_->re2) return Re2Iteration(*impl_, subject, budget, visit, groups).run();
  return Pcre2Iteration(*impl_, subject, budget, visit, groups).run();
}

}  // namespace kovra
