// The user's own regular-expression rules: compiled with a size limit and checked against empty
// and over-broad matches before they are accepted. Spans found by them have source `User`.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "text/kind.h"
#include "text/regex.h"
#include "text/text_index.h"

namespace kovra {

struct Engine;

// One accepted rule of the engine.
struct CompiledRule {
  Regex pattern;
  Kind kind;
};

// The compiled pattern, or the Chinese message that says why it was rejected.
std::variant<Regex, std::string> compile_rule(std::string_view pattern);

// Replaces the engine's rules; answers (index, message) for each rejected entry, in entry order.
std::vector<std::pair<std::size_t, std::string>> set_custom_rules(
    Engine& engine, const std::vector<std::pair<std::string, Kind>>& rules);

// The texts of the first 50 matches of `pattern` in `sample` (group 1 when it took part), or the
// rejection message.
std::variant<std::vector<std::string>, std::string> rule_matches(std::string_view pattern,
                                                                 std::string_view sample);

// Appends the spans of every rule's matches in the index's text (group 1 when it took part, else
// the whole match; empty ranges skipped), source `User`, rule by rule.
void find_custom_rule_spans(const std::vector<CompiledRule>& rules, const TextIndex& index,
                            std::vector<Span>& out);

}  // namespace kovra
