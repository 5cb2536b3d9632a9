#include "kovra/engine.h"
#include "kovra/messages.h"
#include "kovra/text.h"

namespace kovra {
namespace {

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

}  // namespace

std::variant<Regex, std::string> compile_rule(std::string_view pattern) {
  Result<Regex> compiled = Regex::compile(pattern, Regex::Options{.max_size = kRuleSizeLimit});
  if (!compiled) {
    return std::string(kRuleSyntaxErrorPrefix) +
           std::string(trim_white(last_line(compiled.error().message)));
  }
  if (compiled->matches_empty()) return std::string(kRuleMatchesEmpty);
  const std::optional<RegexMatch> first = compiled->find(kRuleSampleSentence, 0, false);
  if (first && utf8_length(kRuleSampleSentence.substr(first->start, first->end - first->start)) >=
                   kRuleTooBroadChars) {
    return std::string(kRuleTooBroad);
  }
  return std::move(*compiled);
}

std::vector<std::pair<std::size_t, std::string>> set_custom_rules(
    Engine& engine, const std::vector<std::pair<std::string, Kind>>& rules) {
  engine.custom_rules.clear();
  std::vector<std::pair<std::size_t, std::string>> rejected;
  for (std::size_t i = 0; i < rules.size(); ++i) {
    const auto& [pattern, kind] = rules[i];
    if (trim_white(pattern).empty()) continue;
    std::variant<Regex, std::string> result = compile_rule(pattern);
    if (auto* regex = std::get_if<Regex>(&result)) {
      engine.custom_rules.push_back(CompiledRule{std::move(*regex), kind});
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
  regex.for_each(sample, [&](const RegexMatch& m) {
    const auto [start, end] = reported_range(m);
    texts.emplace_back(sample.substr(start, end - start));
    return texts.size() < kRuleMatchesListed;
  });
  return texts;
}

void find_custom_rule_spans(const std::vector<CompiledRule>& rules, const TextIndex& index,
                            std::vector<Span>& out) {
  for (const CompiledRule& rule : rules) {
    const bool groups = rule.regex.group_count() > 0;
    rule.regex.for_each(
        index.text,
        [&](const RegexMatch& m) {
          const auto [start, end] = reported_range(m);
          if (end > start) {
            out.push_back(
                Span{index.char_at_byte(start), index.char_at_byte(end), rule.kind, Source::User});
          }
          return true;
        },
        groups);
  }
}

}  // namespace kovra
