/*
 * Turns patterns written by users into compiled rules, tells why a pattern is refused, and runs
 * accepted rules over a text. compile_rule answers with a regex or a message; compile_rules
 * spreads that work over threads but keeps the order of its input, so callers pair answers with
 * entries by index. set_custom_rules fills the engine's list, reusing the regexes it already held,
 * and find_custom_rule_spans walks a list of compiled rules and appends character spans. Searches
 * over a text run under a budget derived from its length in bytes.
 */
#include <algorithm>
#include <atomic>
#include <exception>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "kovra/engine.h"
#include "kovra/messages.h"
#include "kovra/text.h"

namespace kovra {
namespace {

// The message is fixed text, so a change of the maximum has to change the message too.
static_assert(kMaxCustomRules == 50, "kRuleTooMany names the maximum");

// Threads that compile rules side by side.
constexpr std::size_t kMaxCompileThreads = 8;

// The last line of an error text (lines end at line feeds, a carriage return before one is
// dropped; a final line feed ends the last line rather than starting an empty one).
std::string_view last_line(std::string_view text) {
  if (!text.empty() && text.back() == '\n') {
    text.remove_suffix(1);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  }
  const std::size_t lf = text.rfind('\n');
  return lf == std::string_view::npos ? text : text.substr(lf + 1);
}

// The byte range a rule reports for one match: group 1 when it took part, else the whole match.
std::pair<std::size_t, std::size_t> reported_range(const RegexMatch& m) {
  const RegexMatch::Group g = m.group(1);
  return g.matched() ? std::pair{g.start, g.end} : std::pair{m.start, m.end};
}

bool blank(std::string_view pattern) { return trim_white(pattern).empty(); }

// The log line of a rule that ran out of budget: by name, or by its place in the list.
std::string over_budget_line(const CompiledRule& rule, std::size_t position) {
  // Positions count from 0 and the line from 1: a nameless rule at position 0 is written as number
  // 1.
  std::string line(kRuleOverBudgetLogPrefix);
  if (rule.name.empty()) {
    line.append(kRuleNumberPrefix).append(std::to_string(position + 1)).append(kRuleNumberSuffix);
  } else {
    line += rule.name;
  }
  line += kRuleOverBudgetLogSuffix;
  return line;
}

}  // namespace

// The tests run in this order: syntax and size, then a match of the empty text, then breadth on a
// sample sentence. The first one that fails decides the message.
std::variant<Regex, std::string> compile_rule(std::string_view pattern) {
  Result<Regex> compiled = Regex::compile(pattern, Regex::Options{.max_size = kRuleSizeLimit});
  if (!compiled) {
    return std::string(kRuleSyntaxErrorPrefix) +
           std::string(trim_white(last_line(compiled.error().message)));
  }
  if (compiled->matches_empty()) return std::string(kRuleMatchesEmpty);
  // Breadth is judged by the first match in the sample only, counted in characters rather than
  // bytes, and over the whole match even when the rule would report just group 1. A pattern that
  // finds nothing in the sample passes.
  const std::optional<RegexMatch> first = compiled->find(kRuleSampleSentence, 0, false);
  if (first && utf8_length(kRuleSampleSentence.substr(first->start, first->end - first->start)) >=
                   kRuleTooBroadChars) {
    return std::string(kRuleTooBroad);
  }
  return std::move(*compiled);
}

std::vector<std::variant<Regex, std::string>> compile_rules(
    const std::vector<std::string_view>& patterns, bool prepare) {
  // One slot per pattern, filled by whichever thread claims its index. No two threads write the
  // same slot, so the slots need no lock.
  std::vector<std::optional<std::variant<Regex, std::string>>> results(patterns.size());
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    // The atomic increment hands each index to one thread. A thread stops at the first index past
    // the end, so an empty list ends at once.
    for (std::size_t i = next++; i < patterns.size(); i = next++) {
      try {
        std::variant<Regex, std::string> result = compile_rule(patterns[i]);
        if (prepare) {
          if (const Regex* regex = std::get_if<Regex>(&result)) regex->prepare_bounded();
        }
        results[i] = std::move(result);
      } catch (const std::exception& e) {  // out of memory: nothing else throws here
        // An exception that left a worker's function would end the process, so it becomes that
        // pattern's message; this also fills the slot, which is read without a check below.
        results[i] = std::string(kRuleSyntaxErrorPrefix) + e.what();
      }
    }
  };
  // hardware_concurrency may return 0 when the number is unknown, hence the floor of 1.
  const std::size_t threads =
      std::min({patterns.size(), kMaxCompileThreads,
                static_cast<std::size_t>(std::max(1u, std::thread::hardware_concurrency()))});
  if (threads <= 1) {
    work();
  } else {
    // The workers join when this vector goes out of scope at the end of the block, so every slot
    // is filled before the results are read.
    std::vector<std::jthread> workers;
    try {
      // Counts from 1 because the calling thread does a share of the work itself.
      for (std::size_t t = 1; t < threads; ++t) workers.emplace_back(work);
    } catch (const std::system_error&) {
      // No more threads to be had: the ones started and this one share the work.
    }
    work();
  }
  std::vector<std::variant<Regex, std::string>> out;
  out.reserve(patterns.size());
  for (auto& result : results) out.push_back(std::move(*result));
  return out;
}

std::vector<std::pair<std::size_t, std::string>> check_rules(
    const std::vector<std::string>& patterns) {
  std::vector<std::string_view> views(patterns.begin(), patterns.end());
  // The regexes serve only this check and are dropped afterwards, so they are not prepared for
  // bounded searches.
  std::vector<std::variant<Regex, std::string>> compiled = compile_rules(views, false);
  std::vector<std::pair<std::size_t, std::string>> rejected;
  std::size_t in_use = 0;
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    if (auto* message = std::get_if<std::string>(&compiled[i])) {
      rejected.emplace_back(i, std::move(*message));
    } else if (!blank(patterns[i]) && ++in_use > kMaxCustomRules) {
      rejected.emplace_back(i, std::string(kRuleTooMany));
    }
  }
  return rejected;
}

// Counts patterns without compiling them; exactly kMaxCustomRules non-blank ones are still
// allowed.
bool too_many_rules(const std::vector<UserRule>& rules) {
  return static_cast<std::size_t>(std::count_if(rules.begin(), rules.end(), [](const UserRule& r) {
           return !blank(r.pattern);
         })) > kMaxCustomRules;
}

// Replaces the engine's rules and returns the refused entries as indices into `rules` with their
// messages, in increasing order. Blank entries are skipped without a message.
std::vector<std::pair<std::size_t, std::string>> set_custom_rules(
    Engine& engine, const std::vector<UserRule>& rules) {
  std::vector<CompiledRule> previous = std::move(engine.custom_rules);
  engine.custom_rules.clear();
  // Where each pattern the engine held can be taken from (each compiled rule once).
  std::unordered_multimap<std::string_view, std::size_t> held;
  // The keys are views of the strings in `previous`, so all lookups must be done before the second
  // loop moves rules out of it.
  for (std::size_t k = 0; k < previous.size(); ++k) held.emplace(previous[k].pattern, k);

  // Which entries are in use, which are taken over, and which are compiled now.
  std::vector<std::pair<std::size_t, std::string>> rejected;
  std::vector<std::optional<std::size_t>> taken(rules.size());
  std::vector<std::size_t> to_compile;
  std::size_t in_use = 0;
  for (std::size_t i = 0; i < rules.size(); ++i) {
    if (blank(rules[i].pattern)) continue;
    if (++in_use > kMaxCustomRules) continue;
    if (auto it = held.find(rules[i].pattern); it != held.end()) {
      taken[i] = it->second;
      // Erased so that no compiled rule is moved out twice: if two entries share a pattern held
      // once, the first takes it and the second is compiled.
      held.erase(it);
    } else {
      to_compile.push_back(i);
    }
  }
  std::vector<std::string_view> patterns;
  for (std::size_t i : to_compile) patterns.push_back(rules[i].pattern);
  std::vector<std::variant<Regex, std::string>> compiled = compile_rules(patterns, true);

  // This loop must pass over the same entries as the first one, or results would land on the wrong
  // rules. If entry 0 is taken over, 1 is blank, and 2 and 3 are new, compiled[0] belongs to entry
  // 2 and compiled[1] to entry 3.
  std::size_t next_compiled = 0;
  in_use = 0;
  for (std::size_t i = 0; i < rules.size(); ++i) {
    const UserRule& rule = rules[i];
    if (blank(rule.pattern)) continue;
    if (++in_use > kMaxCustomRules) {
      rejected.emplace_back(i, std::string(kRuleTooMany));
      continue;
    }
    if (taken[i]) {
      CompiledRule kept = std::move(previous[*taken[i]]);
      // Only the pattern decides reuse, so the kind and name may have changed and are set afresh.
      kept.kind = rule.kind;
      kept.name = rule.name;
      engine.custom_rules.push_back(std::move(kept));
      continue;
    }
    std::variant<Regex, std::string>& result = compiled[next_compiled++];
    if (auto* regex = std::get_if<Regex>(&result)) {
      engine.custom_rules.push_back(
          CompiledRule{std::move(*regex), rule.kind, rule.name, rule.pattern});
    } else {
      rejected.emplace_back(i, std::move(std::get<std::string>(result)));
    }
  }
  return rejected;
}

std::variant<std::vector<std::string>, std::string> rule_matches(std::string_view pattern,
                                                                 std::string_view sample) {
  std::variant<Regex, std::string> result = compile_rule(pattern);
  if (auto* message = std::get_if<std::string>(&result)) return std::move(*message);
  const Regex& regex = std::get<Regex>(result);
  std::vector<std::string> texts;
  RegexBudget budget = RegexBudget::for_subject(sample.size());
  const SearchEnd end = regex.for_each_bounded(sample, budget, [&](const RegexMatch& m) {
    const auto [start, stop] = reported_range(m);
    texts.emplace_back(sample.substr(start, stop - start));
    // Returning false ends the search once enough texts are listed.
    return texts.size() < kRuleMatchesListed;
  });
  // The texts found before the budget ran out are discarded in favour of the message.
  if (end == SearchEnd::OverBudget) return std::string(kRuleOverBudget);
  return texts;
}

void find_custom_rule_spans(const std::vector<CompiledRule>& rules, const TextIndex& index,
                            std::vector<Span>& out) {
  for (std::size_t k = 0; k < rules.size(); ++k) {
    const CompiledRule& rule = rules[k];
    const bool groups = rule.regex.group_count() > 0;
    // A fresh budget per rule keeps a costly rule from using up the share of those after it.
    RegexBudget budget = RegexBudget::for_subject(index.text.size());
    const SearchEnd end = rule.regex.for_each_bounded(
        index.text, budget,
        [&](const RegexMatch& m) {
          const auto [start, stop] = reported_range(m);
          // A pattern that cannot match the empty text may still have an empty group 1, as a(b*)
          // has on "ac"; such a match gives no span.
          if (stop > start) {
            out.push_back(
                Span{index.char_at_byte(start), index.char_at_byte(stop), rule.kind, Source::User});
          }
        },
        groups);
    // Spans found before the budget ran out stay in `out`. The flag lives in the rule, so later
    // texts do not repeat the log line.
    if (end == SearchEnd::OverBudget && !rule.over_budget_logged) {
      rule.over_budget_logged = true;
      regex_notice(over_budget_line(rule, k));
    }
  }
}

}  // namespace kovra
