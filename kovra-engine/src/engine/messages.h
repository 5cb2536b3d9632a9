// The user-visible texts of the detection engine core, spelled exactly as shown to the user.
#pragma once

#include <string_view>

namespace kovra {

// Custom rules: the prefix of a pattern that does not compile (the regular-expression engine's
// own description of the fault follows it).
inline constexpr std::string_view kRuleSyntaxErrorPrefix = "写法有误：";
// Custom rules: the pattern can match the empty text.
inline constexpr std::string_view kRuleMatchesEmpty = "这条规则能匹配空内容，请写得具体一些";
// Custom rules: the first match in the sample sentence is too long.
inline constexpr std::string_view kRuleTooBroad = "这条规则太宽泛，会把大段普通文字也替换掉";
// Custom rules: the ordinary sentence a new pattern is tried on (25 characters, 57 bytes).
inline constexpr std::string_view kRuleSampleSentence = "这是一段普通的中文句子，包含 abc 和 123。";

}  // namespace kovra
