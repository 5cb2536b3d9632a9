// The user-visible texts of the document model, spelled exactly as the user sees them. Constant
// data, safe to read from any thread.
#pragma once

#include <string_view>

namespace kovra {

// A file whose extension names no kind the system reads; followed by the lowercased extension.
inline constexpr std::string_view kUnsupportedFileTypePrefix = "不支持的文件类型：.";

}  // namespace kovra
