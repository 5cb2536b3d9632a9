// User-visible texts shared by every file the user saves or opens through a dialog (mapping
// tables, scheme files, exports). Spelled exactly as the user sees them; compared verbatim by
// tests.
#pragma once

#include <string_view>

namespace kovra {

// Saving failed; followed by the system's text for the file error.
inline constexpr std::string_view kSaveFailed = "保存失败：";
// Reading failed (the file cannot be read or is not UTF-8); followed by the system's text.
inline constexpr std::string_view kReadFailed = "读取失败：";

}  // namespace kovra
