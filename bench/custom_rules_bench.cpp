// The bounds that the work budget of the user's rules gives, measured: detection of a 1 MiB text
// with the largest number of rules allowed, every one chosen to cost as much as it can on that
// text; the single slow cases that were reported (RE2 rescanning, PCRE2 backtracking); compiling
// the rules when the settings are applied; and merging a large mapping table.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "corpus.h"
#include "kovra/engine.h"
#include "kovra/mapping_file.h"
#include "kovra/masking.h"
#include "kovra/regex.h"
#include "kovra/text.h"

namespace kovra::bench {
namespace {

constexpr std::size_t kMiB = 1 << 20;

// 1 MiB in four parts, each a trap for one family of rules: a run of "x" (RE2 rescanning to the
// end of the line), words of 18 "a" (PCRE2 backtracking), random "a"/"b" (a DFA that cannot
// keep its states), and contract text.
const std::string& hostile_text() {
  static const std::string text = [] {
    std::string t(kMiB / 4, 'x');
    t += '\n';
    while (t.size() < kMiB / 2) t += std::string(18, 'a') + " ";
    t += '\n';
    std::mt19937 rng(11);
    while (t.size() < 3 * kMiB / 4) t += (rng() & 1) ? 'a' : 'b';
    t += '\n';
    t += contract_corpus(kMiB - t.size());
    return t;
  }();
  return text;
}

// The largest number of rules allowed, each costly on hostile_text(), each pattern distinct (so
// that no two share compiled state).
std::vector<UserRule> hostile_rules() {
  std::vector<UserRule> rules;
  for (std::size_t i = 0; rules.size() < kMaxCustomRules; ++i) {
    const std::string n = std::to_string(i);
    switch (i % 5) {
      case 0:  // RE2: ".*Q" stays possible to the end of the line after every "x"
        rules.push_back({".*Q" + n + "|x", Kind::Custom, "rescan" + n});
        break;
      case 1:  // PCRE2: exponential backtracking at every word
        rules.push_back({R"(\b(?:(?:a+)+c)" + n + "|aa)", Kind::Custom, "backtrack" + n});
        break;
      case 2:  // RE2: more DFA states than its cache holds, so it falls back to its NFA
        rules.push_back(
            {"[ab]*a[ab]{" + std::to_string(16 + i % 8) + "}c" + n, Kind::Custom, "states" + n});
        break;
      case 3:  // RE2: a large Unicode program
        rules.push_back({R"([\p{L}\p{N}]{)" + std::to_string(12 + i % 8) + "}" + n, Kind::Custom,
                         "unicode" + n});
        break;
      default:  // an ordinary rule with dense matches
        rules.push_back({R"(\p{Han}{2,3})" + n + "?", Kind::Custom, "dense" + n});
        break;
    }
  }
  return rules;
}

// Detection's custom-rule step over the hostile text with the most rules, all over budget. The
// first iteration includes what the first detection after start-up pays once.
void BM_HostileRulesOnOneMiB(benchmark::State& state) {
  set_regex_notice_hook([](std::string_view) {});
  Engine engine;
  const auto rejected = set_custom_rules(engine, hostile_rules());
  if (!rejected.empty()) state.SkipWithError(rejected.front().second.c_str());
  const TextIndex index = index_text(hostile_text());
  for (auto _ : state) {
    std::vector<Span> spans;
    find_custom_rule_spans(engine.custom_rules, index, spans);
    benchmark::DoNotOptimize(spans);
  }
  state.counters["rules"] = static_cast<double>(engine.custom_rules.size());
  set_regex_notice_hook(nullptr);
}
BENCHMARK(BM_HostileRulesOnOneMiB)->Iterations(3)->Unit(benchmark::kMillisecond);

// The reported cases, one rule each: ".*y|x" on 200,000 "x" (RE2) and "\b(?:(?:a+)+c|aa)" on
// 1 MiB of 18-letter words (PCRE2).
void BM_ReportedSlowRule(benchmark::State& state) {
  const bool pcre2 = state.range(0) == 1;
  std::string text;
  if (pcre2) {
    while (text.size() < kMiB) text += std::string(18, 'a') + " ";
  } else {
    text.assign(200'000, 'x');
  }
  const Regex re = std::get<Regex>(compile_rule(pcre2 ? R"(\b(?:(?:a+)+c|aa))" : ".*y|x"));
  std::size_t found = 0;
  for (auto _ : state) {
    RegexBudget budget = RegexBudget::for_subject(text.size());
    found = 0;
    re.for_each_bounded(text, budget, [&](const RegexMatch&) { ++found; });
  }
  state.counters["matches"] = static_cast<double>(found);
}
BENCHMARK(BM_ReportedSlowRule)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"re2_rescan|pcre2_backtrack"})
    ->Unit(benchmark::kMillisecond);

// Applying the settings: the most rules allowed, each with large Unicode classes; and 1,000
// rules, of which the ones beyond the most are refused without being compiled.
void BM_ApplyRules(benchmark::State& state) {
  const std::size_t count = static_cast<std::size_t>(state.range(0));
  std::vector<UserRule> rules;
  for (std::size_t i = 0; i < count; ++i) {
    rules.push_back({R"(\w{3}[\p{L}\d]{2})" + std::to_string(i), Kind::Custom});
  }
  for (auto _ : state) {
    Engine engine;  // nothing to take over: every rule is compiled
    benchmark::DoNotOptimize(set_custom_rules(engine, rules));
  }
}
BENCHMARK(BM_ApplyRules)->Arg(kMaxCustomRules)->Arg(1000)->Unit(benchmark::kMillisecond);

// Importing a mapping table of 150,000 user replacements (and as many placeholders): reading the
// file's text (no lock held), and merging it into a session (under the session lock).
void BM_ImportHugeMapping(benchmark::State& state) {
  const bool merge = state.range(0) == 1;
  MaskSession source;
  for (int i = 0; i < 150'000; ++i) {
    source.custom.push_back({"原文" + std::to_string(i), Kind::Custom, "替换" + std::to_string(i)});
    source.entries.emplace("[人名" + std::to_string(i + 1) + "]", "人" + std::to_string(i));
  }
  const std::string file = mapping_file_text(source);
  const Result<Mapping> read = parse_mapping(file);
  for (auto _ : state) {
    if (merge) {
      MaskSession session;
      merge_mapping(session, *read);
      benchmark::DoNotOptimize(session);
    } else {
      benchmark::DoNotOptimize(parse_mapping(file));
    }
  }
}
BENCHMARK(BM_ImportHugeMapping)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"read|merge"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kovra::bench
