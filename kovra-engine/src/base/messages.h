// User-visible texts shared by every file the system reads or writes (mapping tables, scheme
// files, exports, the user's own files). Spelled exactly as the user sees them; compared verbatim
// by tests.
#pragma once

#include <string_view>

namespace kovra {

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

}  // namespace kovra
