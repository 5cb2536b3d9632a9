// kovra/messages.h: the user-visible texts of the engine that its callers show or compare: the
// failures of files the system reads or writes, the verdicts on a user's own rule and the
// messages of mapping-table files.
//
// Spelled exactly as the user sees them; tests compare against these constants verbatim. Texts
// that only the engine itself shows stay beside the code that shows them. Constant data, safe to
// read from any thread.
#pragma once

#include <string_view>

namespace kovra {

// Files the system reads or writes (mapping tables, scheme files, exports, the user's own files;
// kovra/files.h, kovra/json_record.h).

// Saving failed; followed by the system's text for the file error.
inline constexpr std::string_view kSaveFailed = "保存失败：";
// Reading failed (the file cannot be read or is not UTF-8); followed by the system's text.
inline constexpr std::string_view kReadFailed = "读取失败：";

// Why a file is not read: it is a folder, a device, a pipe or anything else that is not a plain
// file; it is larger than its kind of file may be ("文件太大，超过 64 MB").
inline constexpr std::string_view kNotRegularFile = "不是普通文件";
inline constexpr std::string_view kFileTooLargePrefix = "文件太大，超过 ";
// A JSON text nested deeper than the record layer reads: "JSON 嵌套超过 128 层".
inline constexpr std::string_view kJsonTooDeepPrefix = "JSON 嵌套超过 ";
inline constexpr std::string_view kJsonTooDeepSuffix = " 层";

// Custom rules (`compile_rule`, kovra/engine.h).

// The prefix of a pattern that does not compile (the regular-expression engine's own
// description of the fault follows it).
inline constexpr std::string_view kRuleSyntaxErrorPrefix = "写法有误：";
// The pattern can match the empty text.
inline constexpr std::string_view kRuleMatchesEmpty = "这条规则能匹配空内容，请写得具体一些";
// The first match in the sample sentence is too long.
inline constexpr std::string_view kRuleTooBroad = "这条规则太宽泛，会把大段普通文字也替换掉";
// The ordinary sentence a new pattern is tried on (25 characters, 57 bytes).
inline constexpr std::string_view kRuleSampleSentence = "这是一段普通的中文句子，包含 abc 和 123。";
// Custom rules: trying a rule on a text ran out of the rule's work budget.
inline constexpr std::string_view kRuleOverBudget =
    "这条规则在这段文字上太费时，超出了每条规则的匹配工作量上限，已停止查找；请把规则写得更具体一"
    "些";
// Custom rules: more rules than may be in use (the number is kMaxCustomRules of kovra/engine.h).
inline constexpr std::string_view kRuleTooMany = "自定义规则最多只能有 50 条，请删掉一些再保存";
// Custom rules, the log line of a rule that ran out of its work budget in detection: the prefix,
// the rule's name (or its number, kRuleNumberPrefix and the number, when it has none), the
// suffix.
inline constexpr std::string_view kRuleOverBudgetLogPrefix = "自定义规则「";
inline constexpr std::string_view kRuleNumberPrefix = "第";
inline constexpr std::string_view kRuleNumberSuffix = "条";
inline constexpr std::string_view kRuleOverBudgetLogSuffix =
    "」超出了匹配工作量上限，这段文字余下的部分没有用它查找";

// Mapping-table files (kovra/mapping_file.h; the failures of saving and reading are above).

// Saving a mapping table that has no entry.
inline constexpr std::string_view kMappingNothingToSave = "映射表是空的：先脱敏一些内容再保存";
// The file's content is not a mapping record.
inline constexpr std::string_view kMappingNotOurs = "这不是拓岚护卷保存的映射表";
// The file's mapping record has no entry.
inline constexpr std::string_view kMappingFileEmpty = "这个映射表是空的";

}  // namespace kovra
