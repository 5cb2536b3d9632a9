// The user-visible texts of the command layer, spelled exactly as the page shows them. Tests
// compare against these constants.
#pragma once

#include <string_view>

namespace kovra::messages {

// Rejections of a call by the command layer: "命令 detect 缺少参数 text",
// "命令 detect 的参数 text 有误：…", "没有这个命令：…", and a command body that failed unexpectedly.
inline constexpr std::string_view kCommandPrefix = "命令 ";
inline constexpr std::string_view kMissingArgument = " 缺少参数 ";
inline constexpr std::string_view kBadArgument = " 的参数 ";
inline constexpr std::string_view kBadArgumentReason = " 有误：";
inline constexpr std::string_view kUnknownCommand = "没有这个命令：";
inline constexpr std::string_view kArgumentsNotJson = "命令的参数不是 JSON：";
inline constexpr std::string_view kCommandCrashed = "命令出错：";

// Settings.
inline constexpr std::string_view kNoAppDataFolder = "找不到应用数据目录";

// Scheme files.
inline constexpr std::string_view kSchemeNotOurs = "这不是拓岚护卷的方案文件";

}  // namespace kovra::messages
