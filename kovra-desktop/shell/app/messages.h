// The user-visible texts of the application shell (state, settings, log, error reports, models,
// hotkeys, updates, documents, batches), spelled exactly as the system shows or writes them.
// Tests compare against these constants.
#pragma once

#include <string_view>

namespace kovra::messages {

// Log and error reports.
inline constexpr std::string_view kNoLogFile = "没有日志文件";
inline constexpr std::string_view kOpenLogFolder = "打开日志文件夹";
inline constexpr std::string_view kCrashPrefix = "程序出错 ";
inline constexpr std::string_view kScrubbedFile = "[文件].";
inline constexpr std::string_view kScrubbedEmail = "[邮箱]";
inline constexpr std::string_view kScrubbedPath = "[路径]";
// A log line whose check for personal items failed is written as this text instead.
inline constexpr std::string_view kLogLineUnchecked =
    "（这一行日志无法检查是否含个人信息，已略去）";

// Reports to the maker's service: failures shown to the user, and the log lines of sent reports.
inline constexpr std::string_view kServiceUnreachable = "连不上拓岚护卷服务器，请检查网络后重试";
inline constexpr std::string_view kServiceReplyUnreadable = "服务器返回的内容看不懂，请稍后再试";
inline constexpr std::string_view kServiceBusy = "服务器忙，请稍后再试";
inline constexpr std::string_view kReportSentPrefix = "已发送";
inline constexpr std::string_view kReportSentFeedback = "反馈";
inline constexpr std::string_view kReportSentError = "错误报告";
inline constexpr std::string_view kAutoReportsSentPrefix = "已自动发送错误报告 ";
inline constexpr std::string_view kAutoReportsSentSuffix =
    " 类（不含你的文字和文件，可在「关于」里关闭）";
inline constexpr std::string_view kDesktopClientLabel = "电脑版";

// Start-up.
inline constexpr std::string_view kStartLinePrefix = "启动 拓岚护卷 v";
inline constexpr std::string_view kHotkeyFailedPrefix = "快捷键注册失败: ";
// The PDF library: loaded, or not (the error follows; the report omits the second half).
inline constexpr std::string_view kPdfLibraryLoaded = "PDF 组件已加载";
inline constexpr std::string_view kPdfLibraryFailedLogPrefix =
    "PDF 组件加载失败，PDF 只能按文字处理：";
inline constexpr std::string_view kPdfLibraryFailedReportPrefix = "PDF 组件加载失败：";

// The model-loading thread: the log lines of the named-entity model's load ("识别模型已加载，用时 N
// 毫秒"; "识别模型加载失败：ERROR（目录 FOLDER）", queued without the folder).
inline constexpr std::string_view kModelLoadedPrefix = "识别模型已加载，用时 ";
inline constexpr std::string_view kModelLoadedUnit = "毫秒";
inline constexpr std::string_view kModelLoadFailedPrefix = "识别模型加载失败：";
inline constexpr std::string_view kModelFolderOpen = "（目录 ";
inline constexpr std::string_view kModelFolderClose = "）";
inline constexpr std::string_view kOcrModelsLoaded = "文字识别模型已加载";
inline constexpr std::string_view kOcrModelsLoadFailedPrefix = "文字识别模型加载失败：";

// The clipboard hotkeys: the notifications (title kProductName of app/app_config.h).
inline constexpr std::string_view kClipboardHasNoText = "剪贴板里没有文字";
inline constexpr std::string_view kMaskedPrefix = "已脱敏 ";
inline constexpr std::string_view kMaskedSuffix = " 处，直接粘贴给 AI";
inline constexpr std::string_view kRestored = "已还原，直接粘贴即可";
inline constexpr std::string_view kNothingToRestore = "没找到可还原的占位符";
// After a restore that turned user replacement texts back (the names and counts in between).
inline constexpr std::string_view kReplacementsRestoredPrefix = "。注意：自定义替换文字";
inline constexpr std::string_view kReplacementsRestoredMore = "等";
inline constexpr std::string_view kReplacementsRestoredSuffix =
    "已全部换回原文，文中本来就有的同样文字也会被换掉，请核对";

// Updates: the failures of the update commands, and the refusal of a system-wide installation.
inline constexpr std::string_view kUpdateCheckFailedPrefix = "检查更新失败：";
inline constexpr std::string_view kNoUpdateToInstall = "没有可安装的更新，请先检查更新";
inline constexpr std::string_view kUpdateSignatureRefused =
    "更新包校验失败，已取消安装，当前版本不受影响。请稍后再试，或到官网下载最新版。";
inline constexpr std::string_view kUpdateFailedPrefix =
    "更新下载或安装失败，当前版本不受影响。请检查网络后重试。（";
inline constexpr std::string_view kUpdateFailedSuffix = "）";
inline constexpr std::string_view kSystemWideInstall =
    "拓岚护卷安装在系统目录里，不能在程序里直接更新；请用系统的软件包管理器更新，或到官网下载新版";

// A call from the page that its window is not granted: "命令 NAME 不允许从页面调用".
inline constexpr std::string_view kCallRefusedPrefix = "命令 ";
inline constexpr std::string_view kCallRefusedSuffix = " 不允许从页面调用";

// Documents: the open dialog's filter, the save dialogs' titles, and the stem of a copy whose
// source has no usable name.
inline constexpr std::string_view kDocumentFilterName = "Word / Excel / PPT / PDF / 图片 / 文本";
inline constexpr std::string_view kOpenDocumentTitle = "选择要脱敏的文件";
inline constexpr std::string_view kRestoreDocumentTitle = "选择要还原的文件";
inline constexpr std::string_view kSaveDesensitisedTitle = "保存脱敏后的文件";
inline constexpr std::string_view kSaveRestoredTitle = "保存还原后的文件";
inline constexpr std::string_view kSaveBlackedOutTitle = "保存涂黑版";
inline constexpr std::string_view kDefaultFileStem = "文件";

// A copy that could not be written: "保存失败：" and the system's text (exports and batches).
inline constexpr std::string_view kSaveFailedPrefix = "保存失败：";

// Batches: the texts of a file that failed.
inline constexpr std::string_view kBatchOcrNotReady =
    "扫描件需要文字识别，识别模型还没加载好，请稍后重试";
inline constexpr std::string_view kBatchFileUnreadable = "文件格式异常，无法读取";
inline constexpr std::string_view kBatchFolderFailedPrefix = "无法创建文件夹：";
// A job whose relative folder would place its copy outside the chosen output folder.
inline constexpr std::string_view kBatchFolderOutside = "文件的相对位置超出了保存文件夹";
// Every numbered name of a copy was taken ("保存失败：" comes first).
inline constexpr std::string_view kBatchNoFreeName = "同名的文件太多，找不到空着的文件名";

}  // namespace kovra::messages
