// The texts of the window and its desktop services, spelled as the user sees them.
#pragma once

#include <string_view>

namespace kovra::messages {

// A fatal failure before the window could be shown: "启动失败" and the reason.
inline constexpr std::string_view kStartFailed = "启动失败";
inline constexpr std::string_view kNoDisplay = "无法连接到图形界面";

// The file dialogs' buttons.
inline constexpr std::string_view kDialogSave = "保存";
inline constexpr std::string_view kDialogOpen = "打开";
inline constexpr std::string_view kDialogChoose = "选择";
inline constexpr std::string_view kDialogCancel = "取消";

// The file manager refuses a relative path: "只能打开绝对路径：PATH".
inline constexpr std::string_view kOpenPathNotAbsolute = "只能打开绝对路径：";
// Neither the file manager nor "xdg-open" could show a file, logged as "无法打开文件夹：REASON".
inline constexpr std::string_view kShowInFolderFailedPrefix = "无法打开文件夹：";

// A hotkey the desktop would not register: "无法注册 Ctrl+Alt+M（可能已被其他程序占用）".
inline constexpr std::string_view kHotkeyNotRegisteredPrefix = "无法注册 ";
inline constexpr std::string_view kHotkeyNotRegisteredSuffix = "（可能已被其他程序占用）";

}  // namespace kovra::messages
