// The user-visible texts of the records and file forms, spelled exactly as the page shows them.
// Tests compare against these constants.
#pragma once

#include <string_view>

namespace kovra::messages {

// Settings: saving without a place to save to.
inline constexpr std::string_view kNoAppDataFolder = "找不到应用数据目录";

// A settings record or word list too large to be read back, refused before anything is written:
// "没有保存：文件太大，超过 16 MB".
inline constexpr std::string_view kNotSavedPrefix = "没有保存：";

// The word list: the log line of a "dict.txt" that start-up did not load, "词库文件没有载入："
// followed by the reason (kWordListNotUtf8, or the reading error) and kWordListKeptOnSave.
inline constexpr std::string_view kWordListNotLoaded = "词库文件没有载入：";
inline constexpr std::string_view kWordListNotUtf8 = "不是 UTF-8 编码的文本";
inline constexpr std::string_view kWordListKeptOnSave =
    "，保存词库时原文件会先另存为备份（dict.txt.bak）";

// Scheme files: a file that holds no scheme of ours.
inline constexpr std::string_view kSchemeNotOurs = "这不是拓岚护卷的方案文件";

}  // namespace kovra::messages
