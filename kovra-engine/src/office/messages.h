// Texts of the Office documents the user sees when a file cannot be written.
#pragma once

#include <string_view>

namespace kovra::office_messages {

// A workbook to be built has no sheet at all.
inline constexpr std::string_view kNoSheets = "Excel 文件里没有工作表";

}  // namespace kovra::office_messages
