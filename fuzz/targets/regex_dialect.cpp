// Fuzzes the user's regular-expression rules: the dialect translator for both back ends and the
// compilation and checks of `compile_rule` on any UTF-8 pattern, then the accepted rule run over
// a subject. The input is the pattern, optionally followed by a NUL byte and the subject (a
// sample sentence when there is none). The subject is cut to a few kilobytes: how long a rule may
// run on a long text is the rules' work budget, not the translator's. Every match and captured
// group lies inside the subject on character boundaries; a bounded search, with the standard
// budget and with a small one, finds the first matches of the unbounded search, and all of them
// when it completes.
#include <string>
#include <variant>
#include <vector>

#include "fuzz_target.h"
#include "kovra/engine.h"
#include "kovra/regex.h"
#include "kovra/text.h"

namespace kovra::fuzz {
namespace {

constexpr std::size_t kMaxSubjectBytes = 4096;
// A budget that runs out on many subjects, so that stopping early is fuzzed too.
constexpr std::uint64_t kSmallBudgetUnits = 20'000;
constexpr std::string_view kSampleSubject =
    "联系人：张三，电话 138-1234-5678，邮箱 zhang.san@example.com，工号 A-00123。\n"
    "Room 101, 88 Main St. 北京市海淀区中关村大街1号 2024年3月5日";

bool on_boundary(std::string_view subject, std::size_t pos) {
  return pos == subject.size() ||
         (pos < subject.size() && (static_cast<unsigned char>(subject[pos]) & 0xC0) != 0x80);
}

void expect_inside(std::string_view subject, std::size_t start, std::size_t end) {
  fuzz_expect(start <= end && end <= subject.size(), "a match lies inside the subject");
  fuzz_expect(on_boundary(subject, start) && on_boundary(subject, end),
              "a match starts and ends on character boundaries");
}

bool same_match(const RegexMatch& a, const RegexMatch& b) {
  if (a.start != b.start || a.end != b.end || a.groups.size() != b.groups.size()) return false;
  for (std::size_t i = 0; i < a.groups.size(); ++i) {
    if (a.groups[i].start != b.groups[i].start || a.groups[i].end != b.groups[i].end) return false;
  }
  return true;
}

// Set once a back end's own resource limit cut a search short (the notice hook; a pattern's
// notice comes once per process, so it stays set).
bool limit_noticed = false;

// The matches of a bounded search with `budget_units` are the first matches of the unbounded
// search, and all of them when the bounded search completed.
void expect_bounded_prefix(const Regex& regex, std::string_view subject,
                           const std::vector<RegexMatch>& all, std::uint64_t budget_units) {
  RegexBudget budget(budget_units);
  std::size_t n = 0;
  const SearchEnd end = regex.for_each_bounded(subject, budget, [&](const RegexMatch& m) {
    fuzz_expect(n >= all.size() || same_match(m, all[n]),
                "a bounded search finds the matches of the unbounded one");
    ++n;
  });
  if (end == SearchEnd::Complete && !limit_noticed) {
    fuzz_expect(n == all.size(), "a complete bounded search finds every match");
  }
}

void run_over(const Regex& regex, std::string_view subject) {
  std::vector<RegexMatch> all;
  regex.for_each(subject, [&](const RegexMatch& m) {
    expect_inside(subject, m.start, m.end);
    for (const RegexMatch::Group& group : m.groups) {
      if (group.matched()) expect_inside(subject, group.start, group.end);
    }
    all.push_back(m);
  });
  expect_bounded_prefix(regex, subject, all, RegexBudget::for_subject(subject.size()).limit());
  expect_bounded_prefix(regex, subject, all, kSmallBudgetUnits);
}

}  // namespace
}  // namespace kovra::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kovra;
  using namespace kovra::fuzz;
  set_regex_notice_hook([](std::string_view) { limit_noticed = true; });
  const InputParts parts = split_at_nul(input_text(data, size));
  const std::string_view pattern = parts.first;
  std::string_view subject = parts.has_rest ? parts.rest : kSampleSubject;
  if (!utf8_valid(pattern) || !utf8_valid(subject)) return 0;
  if (subject.size() > kMaxSubjectBytes) subject = utf8_prefix(subject, kMaxSubjectBytes / 4);

  (void)translate_for_re2(pattern);
  (void)translate_for_pcre2(pattern);
  (void)pattern_needs_word_boundary(pattern);

  std::variant<Regex, std::string> rule = compile_rule(pattern);
  if (const auto* message = std::get_if<std::string>(&rule)) {
    fuzz_expect(!message->empty(), "a refused rule says why");
  } else {
    run_over(std::get<Regex>(rule), subject);
  }
  const Result<Regex> on_pcre2 =
      Regex::compile(pattern, Regex::Options{.max_size = kRuleSizeLimit, .force_pcre2 = true});
  if (on_pcre2) run_over(*on_pcre2, subject);
  return 0;
}
