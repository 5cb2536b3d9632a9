// The `Regex` class: picks RE2 or PCRE2 per pattern, compiles the translated pattern and runs
// searches on it. See regex.h for the contract; regex_dialect.cpp holds the translator.
#include "kovra/regex.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "text/literal_filter.h"
#include "text/regex_impl.h"
#include "text/regex_literals.h"
#include "text/scan_set.h"

namespace kovra {
namespace regex_detail {
namespace {

// Work limits of one PCRE2 search. The match limit bounds the backtracking of one call (a
// pattern that explodes on an adversarial text gives up after a few milliseconds); the depth
// and heap limits apply when the pattern could not be JIT-compiled.
constexpr std::uint32_t kMatchLimit = 1'000'000;
constexpr std::uint32_t kDepthLimit = 100'000;
constexpr std::uint32_t kHeapLimitKib = 64 * 1024;
constexpr std::size_t kJitStackStart = 32 * 1024;
constexpr std::size_t kJitStackMax = 1024 * 1024;

// Searching a short subject for a pattern's literals directly costs less than running the
// pattern while subject bytes times literals stay under this.
constexpr std::size_t kDirectLiteralBudget = 4096;

void count_dfa_failure(const re2::hooks::DFASearchFailure&) { ++dfa_events().failures; }
void count_dfa_reset(const re2::hooks::DFAStateCacheReset& reset) {
  dfa_events().flushed_states += reset.state_cache_size;
}

}  // namespace

PcreThreadState::PcreThreadState() {
  context_.reset(pcre2_match_context_create(nullptr));
  stack_.reset(pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr));
  if (!context_ || !stack_) return;
  pcre2_set_match_limit(context_.get(), kMatchLimit);
  pcre2_set_depth_limit(context_.get(), kDepthLimit);
  pcre2_set_heap_limit(context_.get(), kHeapLimitKib);
  pcre2_jit_stack_assign(context_.get(), nullptr, stack_.get());
}

pcre2_match_data* PcreThreadState::match_data(std::uint32_t pairs) {
  if (!context_ || !stack_) return nullptr;
  if (pairs > pairs_) {
    data_.reset(pcre2_match_data_create(pairs, nullptr));
    pairs_ = data_ ? pairs : 0;
  }
  return data_.get();
}

PcreThreadState& pcre_thread_state() {
  thread_local PcreThreadState state;
  return state;
}

DfaEvents& dfa_events() {
  thread_local DfaEvents events;
  return events;
}

void install_dfa_hooks() {
  static const bool installed = [] {
    re2::hooks::SetDFASearchFailureHook(&count_dfa_failure);
    re2::hooks::SetDFAStateCacheResetHook(&count_dfa_reset);
    return true;
  }();
  (void)installed;
}

std::size_t search_memory(std::size_t steps) {
  constexpr std::size_t kPerStep = 640;
  constexpr std::size_t kLeast = 2 << 20;
  constexpr std::size_t kMost = 16 << 20;
  return std::clamp(steps * kPerStep, kLeast, kMost);
}

re2::RE2::Options re2_options(std::size_t max_mem) {
  re2::RE2::Options opts;
  opts.set_encoding(re2::RE2::Options::EncodingUTF8);
  opts.set_longest_match(false);
  opts.set_never_nl(false);
  opts.set_dot_nl(false);
  opts.set_log_errors(false);
  if (max_mem != 0) opts.set_max_mem(static_cast<std::int64_t>(max_mem));
  return opts;
}

std::optional<RegexMatch> re2_match(const re2::RE2& program, std::string_view subject,
                                    std::size_t from, std::size_t to, re2::RE2::Anchor anchor,
                                    std::size_t groups) {
  const re2::StringPiece text(subject.data(), subject.size());
  const std::size_t n = groups + 1;
  std::array<re2::StringPiece, 16> local;
  std::vector<re2::StringPiece> heap;
  re2::StringPiece* sp = local.data();
  if (n > local.size()) {
    heap.resize(n);
    sp = heap.data();
  }
  if (!program.Match(text, from, to, anchor, sp, static_cast<int>(n))) return std::nullopt;
  RegexMatch m;
  m.start = static_cast<std::size_t>(sp[0].data() - subject.data());
  m.end = m.start + sp[0].size();
  m.groups.resize(groups);
  for (std::size_t g = 0; g < groups; ++g) {
    const re2::StringPiece& s = sp[g + 1];
    if (s.data() == nullptr) continue;
    m.groups[g].start = static_cast<std::size_t>(s.data() - subject.data());
    m.groups[g].end = m.groups[g].start + s.size();
  }
  return m;
}

PcreCode compile_pcre2(const std::string& pattern, std::uint32_t extra_flags, int& code,
                       PCRE2_SIZE& offset) {
  struct CompileContextFree {
    void operator()(pcre2_compile_context* c) const { pcre2_compile_context_free(c); }
  };
  std::unique_ptr<pcre2_compile_context, CompileContextFree> context(
      pcre2_compile_context_create(nullptr));
  if (!context) {
    code = PCRE2_ERROR_NOMEMORY;
    offset = 0;
    return nullptr;
  }
  pcre2_set_newline(context.get(), PCRE2_NEWLINE_LF);
  return PcreCode(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                kPcre2CompileFlags | extra_flags, &code, &offset, context.get()));
}

std::string pcre2_message(int code) {
  std::array<PCRE2_UCHAR, 256> buf{};
  const int n = pcre2_get_error_message(code, buf.data(), buf.size());
  if (n < 0) return "PCRE2 error " + std::to_string(code);
  return std::string(reinterpret_cast<const char*>(buf.data()), static_cast<std::size_t>(n));
}

}  // namespace regex_detail

namespace {

using regex_detail::pcre2_message;
using regex_detail::pcre_thread_state;
using regex_detail::PcreThreadState;

// RE2 programs compiled under a size limit are compiled a second time with search_memory() when
// they are larger than kSmallProgram instructions: under the limit their DFA gets too little
// room, and RE2 falls back to its NFA, a hundred times slower.
constexpr int kSmallProgram = 1024;

// Where an empty subject points: some back ends tell "not matched" from "matched empty" by a
// null pointer.
constexpr char kEmpty[] = "";

void default_notice(std::string_view notice) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(notice.size()), notice.data());
}

std::atomic<void (*)(std::string_view)> g_notice_hook{&default_notice};

Result<std::unique_ptr<re2::RE2>> compile_re2(const std::string& pattern, std::size_t max_mem) {
  const re2::RE2::Options opts = regex_detail::re2_options(max_mem);
  std::unique_ptr<re2::RE2> re;
  try {
    re = std::make_unique<re2::RE2>(pattern, opts);
  } catch (const std::bad_alloc&) {
    return fail(ErrorKind::Format, "pattern too large: out of memory");
  }
  if (!re->ok()) return fail(ErrorKind::Format, re->error());
  return re;
}

[[noreturn]] void abort_bad_builtin(const std::string& message, std::string_view pattern) {
  std::fprintf(stderr, "bad regex: %s\npattern: %.*s\n", message.c_str(),
               static_cast<int>(pattern.size()), pattern.data());
  std::abort();
}

}  // namespace

void Regex::Impl::ensure_built() const {
  if (!deferred) return;
  std::call_once(built, [this] {
    auto* self = const_cast<Impl*>(this);
    Result<void> ok = pcre_backend ? self->build_pcre2(options) : self->build_re2(options);
    if (!ok) abort_bad_builtin(ok.error().message, source);
  });
}

bool Regex::Impl::may_match_in(std::string_view subject, std::size_t from) const {
  if (from > subject.size()) return true;
  const LiteralFilter* filter = current_literal_filter();
  if (filter != nullptr && filter->covers(subject)) {
    if ((!literals.empty() || !chains.empty()) && !filter_may_match(*filter)) return false;
    const std::size_t member = scan_member.load(std::memory_order_acquire);
    if (member != 0 && member != kNotScanned && !filter->scan_may_match(member - 1)) return false;
  }
  if (literals.empty()) return true;
  const std::string_view rest = subject.substr(from);
  if (rest.size() * literals.size() > regex_detail::kDirectLiteralBudget) return true;
  return std::any_of(literals.begin(), literals.end(),
                     [&](const std::string& l) { return rest.find(l) != std::string_view::npos; });
}

void Regex::Impl::note_search(std::string_view subject, std::size_t from, bool found) const {
  if (!deferred || from != 0 || scan_member.load(std::memory_order_acquire) != 0) return;
  const LiteralFilter* filter = current_literal_filter();
  if (filter == nullptr || !filter->is_text(subject)) return;
  // The first search over a whole text. A pattern that found nothing there joins the set;
  // one that found something would mostly make the set slower. Two threads doing so at once may
  // both add it; either number answers the same.
  std::size_t member = kNotScanned;
  if (!found) {
    if (Result<std::string> unanchored = regex_detail::translate_unanchored(source, pcre_backend)) {
      if (const std::optional<std::size_t> added = ScanSet::add(*unanchored)) {
        member = *added + 1;
      }
    }
  }
  std::size_t expected = 0;
  scan_member.compare_exchange_strong(expected, member, std::memory_order_acq_rel);
}

bool Regex::Impl::filter_may_match(const LiteralFilter& filter) const {
  const std::uint64_t known = filter_answer.load(std::memory_order_relaxed);
  if ((known >> 1) == filter.id()) return (known & 1) != 0;
  const bool may =
      (literals.empty() ||
       std::any_of(literals.begin(), literals.end(),
                   [&](const std::string& l) { return filter.may_contain(l); })) &&
      std::all_of(chains.begin(), chains.end(),
                  [&](const ByteChains& set) {
                    return std::any_of(set.begin(), set.end(),
                                       [&](const ByteChain& c) { return filter.may_hold(c); });
                  }) &&
      (!whole_chain || filter.occurs(*whole_chain));
  filter_answer.store((filter.id() << 1) | (may ? 1 : 0), std::memory_order_relaxed);
  return may;
}

std::optional<RegexMatch> Regex::Impl::find(std::string_view subject, std::size_t from,
                                            bool groups) const {
  if (from > subject.size()) return std::nullopt;
  if (subject.data() == nullptr) subject = std::string_view(kEmpty, 0);
  return re2 ? regex_detail::re2_match(*re2, subject, from, subject.size(), re2::RE2::UNANCHORED,
                                       groups ? group_count : 0)
             : find_pcre2(subject, from, groups);
}

std::optional<RegexMatch> Regex::Impl::find_pcre2(std::string_view subject, std::size_t from,
                                                  bool groups) const {
  if (scout) {
    // No match starts before the scout's first match, and the bytes before `from` stay context.
    const std::optional<RegexMatch> first =
        regex_detail::re2_match(*scout, subject, from, subject.size(), re2::RE2::UNANCHORED, 0);
    if (!first) return std::nullopt;
    from = first->start;
  }
  PcreThreadState& state = pcre_thread_state();
  pcre2_match_data* data =
      state.match_data(groups ? static_cast<std::uint32_t>(group_count) + 1 : 1);
  if (data == nullptr) {
    notice_limit("out of memory for match data");
    return std::nullopt;
  }
  const auto* text = reinterpret_cast<PCRE2_SPTR>(subject.data());
  const int rc =
      jit ? pcre2_jit_match(pcre.get(), text, subject.size(), from, 0, data, state.context())
          : pcre2_match(pcre.get(), text, subject.size(), from, PCRE2_NO_UTF_CHECK, data,
                        state.context());
  if (rc == PCRE2_ERROR_NOMATCH) return std::nullopt;
  if (rc < 0) {
    notice_limit(pcre2_message(rc));
    return std::nullopt;
  }
  // rc == 0 means the match data holds fewer pairs than the pattern has groups: the whole
  // match is still there, which is all that was asked for.
  const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data);
  RegexMatch m;
  m.start = ov[0];
  m.end = ov[1];
  if (groups) {
    m.groups.resize(group_count);
    for (std::size_t g = 0; g < group_count; ++g) {
      if (ov[2 * (g + 1)] == PCRE2_UNSET) continue;
      m.groups[g].start = ov[2 * (g + 1)];
      m.groups[g].end = ov[2 * (g + 1) + 1];
    }
  }
  return m;
}

void Regex::Impl::notice_limit(const std::string& what) const {
  if (limit_noticed.exchange(true)) return;
  constexpr std::size_t kShown = 120;
  std::string notice = "regex: search stopped (" + what + ") for pattern \"" +
                       source.substr(0, kShown) + (source.size() > kShown ? "…" : "") +
                       "\"; its further matches in this text are skipped";
  g_notice_hook.load()(notice);
}

Result<void> Regex::Impl::build_re2(const Regex::Options& options) {
  regex_detail::install_dfa_hooks();
  Result<std::unique_ptr<re2::RE2>> compiled = compile_re2(translated, options.max_size);
  if (!compiled) return fail(compiled.error());
  re2 = std::move(*compiled);
  const std::size_t roomy = regex_detail::search_memory(re2->ProgramSize());
  if (options.max_size != 0 && options.max_size < roomy && re2->ProgramSize() > kSmallProgram) {
    // Same pattern, same program, more room for the DFA. It compiled under the tighter limit, so
    // it compiles here too; if not, searches simply stay on the first program.
    Result<std::unique_ptr<re2::RE2>> roomier = compile_re2(translated, roomy);
    if (roomier) re2 = std::move(*roomier);
  }
  group_count = static_cast<std::size_t>(re2->NumberOfCapturingGroups());
  empty_match = re2->Match(re2::StringPiece(kEmpty, 0), 0, 0, re2::RE2::UNANCHORED, nullptr, 0);
  return {};
}

Result<void> Regex::Impl::build_pcre2(const Regex::Options& options) {
  int code = 0;
  PCRE2_SIZE offset = 0;
  pcre = regex_detail::compile_pcre2(translated, 0, code, offset);
  if (!pcre) {
    return fail(ErrorKind::Format, pcre2_message(code) + " at offset " + std::to_string(offset));
  }
  std::size_t size = 0;
  pcre2_pattern_info(pcre.get(), PCRE2_INFO_SIZE, &size);
  if (options.max_size != 0 && size > options.max_size) {
    return fail(ErrorKind::Format, "pattern too large: compiled size " + std::to_string(size) +
                                       " bytes exceeds the limit of " +
                                       std::to_string(options.max_size) + " bytes");
  }
  std::uint32_t captures = 0;
  pcre2_pattern_info(pcre.get(), PCRE2_INFO_CAPTURECOUNT, &captures);
  group_count = captures;
  // Without JIT (unsupported or out of memory) the interpreter runs, under the same limits.
  jit = pcre2_jit_compile(pcre.get(), PCRE2_JIT_COMPLETE) == 0;
  build_scout();
  empty_match = find(std::string_view(kEmpty, 0), 0, false).has_value();
  return {};
}

void Regex::Impl::build_scout() {
  // PCRE2 skips ahead on its own to a known first character or set of first bytes.
  std::uint32_t first_code = 0;
  const std::uint8_t* first_bytes = nullptr;
  pcre2_pattern_info(pcre.get(), PCRE2_INFO_FIRSTCODETYPE, &first_code);
  pcre2_pattern_info(pcre.get(), PCRE2_INFO_FIRSTBITMAP, &first_bytes);
  if (first_code != 0 || first_bytes != nullptr) return;
  Result<std::string> scout_pattern = regex_detail::translate_for_scout(source);
  if (!scout_pattern) return;
  Result<std::unique_ptr<re2::RE2>> compiled = compile_re2(*scout_pattern, 0);
  if (!compiled) return;
  // Room for the DFA: a scout that fell back to RE2's NFA would be slower than no scout.
  const std::size_t roomy = regex_detail::search_memory((*compiled)->ProgramSize());
  Result<std::unique_ptr<re2::RE2>> roomier = compile_re2(*scout_pattern, roomy);
  scout = std::move(roomier ? *roomier : *compiled);
}

Result<Regex> Regex::compile(std::string_view pattern, Options options) {
  auto impl = std::make_unique<Impl>();
  impl->source = std::string(pattern);
  impl->options = options;
  const bool pcre = options.force_pcre2 || pattern_needs_word_boundary(pattern);
  Result<std::string> translated = pcre ? translate_for_pcre2(pattern) : translate_for_re2(pattern);
  if (!translated) {
    // Prefer the back end's own wording when it also rejects the pattern as written.
    impl->translated = std::string(pattern);
    Result<void> raw = pcre ? impl->build_pcre2(options) : impl->build_re2(options);
    return fail(raw ? translated.error() : raw.error());
  }
  impl->translated = std::move(*translated);
  Result<void> built = pcre ? impl->build_pcre2(options) : impl->build_re2(options);
  if (!built) return fail(built.error());
  PatternNeeds needs = required_needs(impl->translated);
  impl->literals = std::move(needs.literals);
  impl->chains = std::move(needs.chains);
  impl->whole_chain = std::move(needs.whole);
  return Regex(std::move(impl));
}

Regex Regex::builtin(std::string_view pattern) {
  auto impl = std::make_unique<Impl>();
  impl->source = std::string(pattern);
  impl->pcre_backend = pattern_needs_word_boundary(pattern);
  Result<std::string> translated =
      impl->pcre_backend ? translate_for_pcre2(pattern) : translate_for_re2(pattern);
  if (!translated) abort_bad_builtin(translated.error().message, pattern);
  impl->translated = std::move(*translated);
  PatternNeeds needs = required_needs(impl->translated);
  impl->literals = std::move(needs.literals);
  impl->chains = std::move(needs.chains);
  impl->whole_chain = std::move(needs.whole);
  impl->deferred = true;
  return Regex(std::move(impl));
}

Regex::Regex(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;
Regex::~Regex() = default;

std::optional<RegexMatch> Regex::find(std::string_view subject, std::size_t from,
                                      bool groups) const {
  if (!impl_->may_match_in(subject, from)) return std::nullopt;
  impl_->ensure_built();
  std::optional<RegexMatch> m = impl_->find(subject, from, groups);
  impl_->note_search(subject, from, m.has_value());
  return m;
}

bool Regex::matches_empty() const {
  impl_->ensure_built();
  return impl_->empty_match;
}

std::vector<RegexMatch> Regex::find_all(std::string_view subject, bool groups) const {
  std::vector<RegexMatch> out;
  for_each(
      subject,
      [&out](const RegexMatch& m) {
        out.push_back(m);
        return true;
      },
      groups);
  return out;
}

std::size_t Regex::group_count() const {
  impl_->ensure_built();
  return impl_->group_count;
}
bool Regex::uses_pcre2() const {
  impl_->ensure_built();
  return impl_->pcre != nullptr;
}
const std::string& Regex::translated() const { return impl_->translated; }

void set_regex_notice_hook(void (*hook)(std::string_view notice)) {
  g_notice_hook.store(hook != nullptr ? hook : &default_notice);
}

void regex_notice(std::string_view notice) { g_notice_hook.load()(notice); }

}  // namespace kovra
