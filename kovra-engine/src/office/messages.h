// Texts of the Office documents the user sees when a file cannot be read or written, spelled
// exactly as the user sees them. Constant data, safe to read from any thread.
#pragma once

#include <string_view>

namespace kovra::office_messages {

// The bytes are not a ZIP archive, or its directory cannot be read.
inline constexpr std::string_view kNotOfficeFile = "文件已损坏，或者不是 Office 文件";
// The package is encrypted: an Open XML package with a password is not a ZIP archive at all but a
// compound file holding an "EncryptedPackage" stream (or, rarely, a ZIP with such an entry).
inline constexpr std::string_view kPasswordProtected =
    "文件设置了打开密码，请先在 Office 里取消密码";
inline constexpr std::string_view kNoWordBody = "没有找到 Word 正文（word/document.xml）";
inline constexpr std::string_view kNoSlides = "没有找到幻灯片";
inline constexpr std::string_view kNoWorksheets = "没有找到 Excel 工作表";
// A part that is read as text holds something else than UTF-8; follows the part's name.
inline constexpr std::string_view kNotUtf8Suffix = " 不是 UTF-8";
// The text a workbook spreads over its columns would pass the reader's cap (cells placed far to
// the right in many rows).
inline constexpr std::string_view kTextTooLarge = "文件展开后的文字太多，无法读取";

// Writing: a workbook to be built has no sheet at all.
inline constexpr std::string_view kNoSheets = "Excel 文件里没有工作表";

}  // namespace kovra::office_messages
