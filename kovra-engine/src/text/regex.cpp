// The `Regex` class: picks RE2 or PCRE2 per pattern, compiles the translated pattern and runs
// searches on it. See regex.h for the contract; regex_dialect.cpp holds the translator.
#include "kovra/regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#include <re2/re2.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>

namespace kovra {
namespace {

// Work limits of one PCRE2 search. The match limit bounds the backtracking of one call (a
// pattern that explodes on an adversarial text gives up after a few milliseconds); the depth
// and heap limits apply when the pattern could not be JIT-compiled.
constexpr std::uint32_t kMatchLimit = 1'000'000;
constexpr std::uint32_t kDepthLimit = 100'000;
constexpr std::uint32_t kHeapLimitKib = 64 * 1024;
constexpr std::size_t kJitStackStart = 32 * 1024;
constexpr std::size_t kJitStackMax = 1024 * 1024;

// Where an empty subject points: some back ends tell "not matched" from "matched empty" by a
// null pointer.
constexpr char kEmpty[] = "";

void default_notice(std::string_view notice) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(notice.size()), notice.data());
}

std::atomic<void (*)(std::string_view)> g_notice_hook{&default_notice};

struct CodeFree {
  void operator()(pcre2_code* c) const { pcre2_code_free(c); }
};
struct CompileContextFree {
  void operator()(pcre2_compile_context* c) const { pcre2_compile_context_free(c); }
};
struct MatchContextFree {
  void operator()(pcre2_match_context* c) const { pcre2_match_context_free(c); }
};
struct JitStackFree {
  void operator()(pcre2_jit_stack* s) const { pcre2_jit_stack_free(s); }
};
struct MatchDataFree {
  void operator()(pcre2_match_data* d) const { pcre2_match_data_free(d); }
};

std::string pcre2_message(int code) {
  std::array<PCRE2_UCHAR, 256> buf{};
  const int n = pcre2_get_error_message(code, buf.data(), buf.size());
  if (n < 0) return "PCRE2 error " + std::to_string(code);
  return std::string(reinterpret_cast<const char*>(buf.data()), static_cast<std::size_t>(n));
}

// What one thread needs to run PCRE2 searches: a match context with the limits, its JIT stack,
// and match data that grows to the largest group count seen.
class PcreThreadState {
 public:
  PcreThreadState() {
    context_.reset(pcre2_match_context_create(nullptr));
    stack_.reset(pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr));
    if (!context_ || !stack_) return;
    pcre2_set_match_limit(context_.get(), kMatchLimit);
    pcre2_set_depth_limit(context_.get(), kDepthLimit);
    pcre2_set_heap_limit(context_.get(), kHeapLimitKib);
    pcre2_jit_stack_assign(context_.get(), nullptr, stack_.get());
  }

  pcre2_match_context* context() const { return context_.get(); }

  // Match data with at least `pairs` offset pairs, or null when out of memory.
  pcre2_match_data* match_data(std::uint32_t pairs) {
    if (!context_ || !stack_) return nullptr;
    if (pairs > pairs_) {
      data_.reset(pcre2_match_data_create(pairs, nullptr));
      pairs_ = data_ ? pairs : 0;
    }
    return data_.get();
  }

 private:
  std::unique_ptr<pcre2_match_context, MatchContextFree> context_;
  std::unique_ptr<pcre2_jit_stack, JitStackFree> stack_;
  std::unique_ptr<pcre2_match_data, MatchDataFree> data_;
  std::uint32_t pairs_ = 0;
};

PcreThreadState& pcre_thread_state() {
  thread_local PcreThreadState state;
  return state;
}

}  // namespace

struct Regex::Impl {
  std::string source;      // the pattern as given, for notices
  std::string translated;  // as handed to the back end
  std::size_t group_count = 0;
  bool empty_match = false;
  std::unique_ptr<re2::RE2> re2;
  std::unique_ptr<pcre2_code, CodeFree> pcre;
  bool jit = false;
  mutable std::atomic<bool> limit_noticed{false};

  // Compile `translated` on one back end.
  Result<void> build_re2(const Regex::Options& options);
  Result<void> build_pcre2(const Regex::Options& options);

  std::optional<RegexMatch> find(std::string_view subject, std::size_t from, bool groups) const {
    if (from > subject.size()) return std::nullopt;
    if (subject.data() == nullptr) subject = std::string_view(kEmpty, 0);
    return re2 ? find_re2(subject, from, groups) : find_pcre2(subject, from, groups);
  }

  std::optional<RegexMatch> find_re2(std::string_view subject, std::size_t from,
                                     bool groups) const {
    const re2::StringPiece text(subject.data(), subject.size());
    const int n = groups ? static_cast<int>(group_count) + 1 : 1;
    std::array<re2::StringPiece, 16> local;
    std::vector<re2::StringPiece> heap;
    re2::StringPiece* sp = local.data();
    if (n > static_cast<int>(local.size())) {
      heap.resize(static_cast<std::size_t>(n));
      sp = heap.data();
    }
    if (!re2->Match(text, from, subject.size(), re2::RE2::UNANCHORED, sp, n)) return std::nullopt;
    RegexMatch m;
    m.start = static_cast<std::size_t>(sp[0].data() - subject.data());
    m.end = m.start + sp[0].size();
    if (groups) {
      m.groups.resize(group_count);
      for (std::size_t g = 0; g < group_count; ++g) {
        const re2::StringPiece& s = sp[g + 1];
        if (s.data() == nullptr) continue;
        m.groups[g].start = static_cast<std::size_t>(s.data() - subject.data());
        m.groups[g].end = m.groups[g].start + s.size();
      }
    }
    return m;
  }

  std::optional<RegexMatch> find_pcre2(std::string_view subject, std::size_t from,
                                       bool groups) const {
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

  void notice_limit(const std::string& what) const {
    if (limit_noticed.exchange(true)) return;
    constexpr std::size_t kShown = 120;
    std::string notice = "regex: search stopped (" + what + ") for pattern \"" +
                         source.substr(0, kShown) + (source.size() > kShown ? "…" : "") +
                         "\"; its further matches in this text are skipped";
    g_notice_hook.load()(notice);
  }
};

Result<void> Regex::Impl::build_re2(const Regex::Options& options) {
  re2::RE2::Options opts;
  opts.set_encoding(re2::RE2::Options::EncodingUTF8);
  opts.set_longest_match(false);
  opts.set_never_nl(false);
  opts.set_dot_nl(false);
  opts.set_log_errors(false);
  if (options.max_size != 0) opts.set_max_mem(static_cast<int64_t>(options.max_size));
  try {
    re2 = std::make_unique<re2::RE2>(translated, opts);
  } catch (const std::bad_alloc&) {
    return fail(ErrorKind::Format, "pattern too large: out of memory");
  }
  if (!re2->ok()) return fail(ErrorKind::Format, re2->error());
  group_count = static_cast<std::size_t>(re2->NumberOfCapturingGroups());
  empty_match = re2->Match(re2::StringPiece(kEmpty, 0), 0, 0, re2::RE2::UNANCHORED, nullptr, 0);
  return {};
}

Result<void> Regex::Impl::build_pcre2(const Regex::Options& options) {
  std::unique_ptr<pcre2_compile_context, CompileContextFree> context(
      pcre2_compile_context_create(nullptr));
  if (!context) return fail(ErrorKind::Format, "out of memory");
  pcre2_set_newline(context.get(), PCRE2_NEWLINE_LF);
  int code = 0;
  PCRE2_SIZE offset = 0;
  // ALT_CIRCUMFLEX: `(?m)^` also matches after a final line feed, as on RE2.
  constexpr std::uint32_t kFlags =
      PCRE2_UTF | PCRE2_UCP | PCRE2_DOLLAR_ENDONLY | PCRE2_ALT_CIRCUMFLEX | PCRE2_NEVER_BACKSLASH_C;
  pcre.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(translated.data()), translated.size(),
                           kFlags, &code, &offset, context.get()));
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
  empty_match = find(std::string_view(kEmpty, 0), 0, false).has_value();
  return {};
}

Result<Regex> Regex::compile(std::string_view pattern, Options options) {
  auto impl = std::make_unique<Impl>();
  impl->source = std::string(pattern);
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
  return Regex(std::move(impl));
}

Regex Regex::builtin(std::string_view pattern) {
  Result<Regex> re = compile(pattern);
  if (!re) {
    std::fprintf(stderr, "bad regex: %s\npattern: %.*s\n", re.error().message.c_str(),
                 static_cast<int>(pattern.size()), pattern.data());
    std::abort();
  }
  return std::move(*re);
}

Regex::Regex(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;
Regex::~Regex() = default;

std::optional<RegexMatch> Regex::find(std::string_view subject, std::size_t from,
                                      bool groups) const {
  return impl_->find(subject, from, groups);
}

bool Regex::matches_empty() const { return impl_->empty_match; }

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

std::size_t Regex::group_count() const { return impl_->group_count; }
bool Regex::uses_pcre2() const { return impl_->pcre != nullptr; }
const std::string& Regex::translated() const { return impl_->translated; }

void set_regex_notice_hook(void (*hook)(std::string_view notice)) {
  g_notice_hook.store(hook != nullptr ? hook : &default_notice);
}

}  // namespace kovra
