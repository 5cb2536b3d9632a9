// The user's own regular-expression rules: compiled with a size limit and checked against empty
// and over-broad matches before they are accepted, then kept in the engine in the user's order.
// Spans found by them have source `User`. Rules are compiled only when the settings are applied,
// never during detection. The engine owns its rules and uses them under its lock; a compiled rule
// is immutable.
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

// Compiled-size limit of one user pattern, in bytes.
inline constexpr std::size_t kRuleSizeLimit = 1'048'576;
// A first match of this many characters in the sample sentence makes a pattern too broad.
inline constexpr std::size_t kRuleTooBroadChars = 15;
// The test of a pattern lists at most this many matches.
inline constexpr std::size_t kRuleMatchesListed = 50;

// One accepted rule of the engine.
struct CompiledRule {
  Regex regex;
  Kind kind;
};

// Compiles `pattern` as written (not trimmed) with the size limit and checks it: answers the
// compiled pattern, or one of the messages of messages.h — "写法有误：" followed by the last line
// of the engine's error text, the empty-match message, or the too-broad message when the first
// match in the sample sentence has `kRuleTooBroadChars` or more characters.
std::variant<Regex, std::string> compile_rule(std::string_view pattern);

// Replaces the engine's rules with the accepted entries of `rules` (pattern, kind), in order.
// Blank patterns are skipped silently; every other rejected entry gives (index, message), in
// entry order. A rule is either wholly in the engine or absent.
std::vector<std::pair<std::size_t, std::string>> set_custom_rules(
    Engine& engine, const std::vector<std::pair<std::string, Kind>>& rules);

// The texts of the first `kRuleMatchesListed` successive matches of `pattern` in `sample` (capture
// group 1 when it took part, else the whole match; an empty match gives an empty text), or the
// message of `compile_rule` when the pattern is rejected.
std::variant<std::vector<std::string>, std::string> rule_matches(std::string_view pattern,
                                                                 std::string_view sample);

// Appends to `out` the spans of every rule's successive matches in the index's text, rule by rule
// in list order: capture group 1 when it took part, else the whole match; empty ranges are
// skipped; the rule's kind, source `User`.
void find_custom_rule_spans(const std::vector<CompiledRule>& rules, const TextIndex& index,
                            std::vector<Span>& out);

}  // namespace kovra
