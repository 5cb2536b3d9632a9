// The user-visible texts of the command layer, spelled exactly as the page shows them. Tests
// compare against these constants.
#pragma once

#include <string_view>

namespace kovra::messages {

// Rejections of a call by the command layer: "命令 detect 缺少参数 text",
// "命令 detect 的参数 text 有误：…", "没有这个命令：…", and a command body that failed
// unexpectedly.
inline constexpr std::string_view kCommandPrefix = "命令 ";
inline constexpr std::string_view kMissingArgument = " 缺少参数 ";
inline constexpr std::string_view kBadArgument = " 的参数 ";
inline constexpr std::string_view kBadArgumentReason = " 有误：";
inline constexpr std::string_view kUnknownCommand = "没有这个命令：";
inline constexpr std::string_view kArgumentsNotJson = "命令的参数不是 JSON：";
inline constexpr std::string_view kCommandCrashed = "命令出错：";
// The page wrote to the clipboard and the system refused it.
inline constexpr std::string_view kClipboardWriteFailed = "写入剪贴板失败";

// Text and session commands: a replacement text that already stands for another item.
inline constexpr std::string_view kReplacementTaken =
    "这个替换文字已经用来代表别的内容了，请换一个";

// Word-list, rule and log commands: a script error of the page in the log ("界面出错：…") and in
// the automatic report queue ("界面：…"); the file manager that could not show a path
// ("无法打开文件夹：…"), and why a path is refused before the file manager is asked.
inline constexpr std::string_view kClientErrorLogPrefix = "界面出错：";
inline constexpr std::string_view kClientErrorReportPrefix = "界面：";
inline constexpr std::string_view kRevealFailedPrefix = "无法打开文件夹：";
inline constexpr std::string_view kPathNotAbsolute = "路径不完整，需要从根目录写起的完整路径";

// Scheme files' dialogs: titles and the file-type filter's name.
inline constexpr std::string_view kExportSchemeTitle = "导出方案";
inline constexpr std::string_view kImportSchemeTitle = "导入方案";
inline constexpr std::string_view kSchemeFilterName = "拓岚护卷方案";

// Mapping-table files: the dialogs' titles, the filter's name, and the suggested file name
// "映射表-{date}.kvmap" around the date stamp.
inline constexpr std::string_view kExportMappingTitle = "保存映射表（包含原文，请妥善保管）";
inline constexpr std::string_view kImportMappingTitle = "导入映射表";
inline constexpr std::string_view kMappingFilterName = "拓岚护卷映射表";
inline constexpr std::string_view kMappingFileNamePrefix = "映射表-";

// Document, export and restore commands ("保存失败：…" is shared with batches: app/messages.h).
inline constexpr std::string_view kNoOpenDocument = "没有打开的文件";
inline constexpr std::string_view kDocumentHasNoPages = "这个文件没有页面";
inline constexpr std::string_view kOnlyPagesBlackOut = "只有 PDF、扫描件和图片可以导出涂黑版";
inline constexpr std::string_view kNoPlaceholdersFound =
    "这个文件里没有找到映射表里的占位符。映射表只在本次打开应用期间有效。";

// Batch commands: the pickers' titles and the refusals of `batch_start`.
inline constexpr std::string_view kBatchPickFilesTitle = "选择要批量脱敏的文件（可以多选）";
inline constexpr std::string_view kBatchPickFolderTitle = "选择要批量脱敏的文件夹";
inline constexpr std::string_view kBatchPickOutputTitle = "选择脱敏文件的保存位置";
inline constexpr std::string_view kBatchNoFiles = "还没有添加文件";
inline constexpr std::string_view kBatchStillRunning = "上一批还在处理中";

}  // namespace kovra::messages
