// Texts of loading's failures, spelled exactly as the user sees them. Constant data, safe to read
// from any thread.
#pragma once

#include <string_view>

namespace kovra::loading_messages {

// A text file that cannot be read or is not UTF-8 (the read error follows as the cause).
inline constexpr std::string_view kTextNotUtf8 = "文件不是 UTF-8 文本";
// Any other file that cannot be read; followed by the path, the read error as the cause.
inline constexpr std::string_view kCannotOpenPrefix = "打不开 ";
// A file named .doc, .xls or .ppt that is not a compound file.
inline constexpr std::string_view kNotLegacyOffice = "文件已损坏，或者不是 Office 97-2003 文件";

// A scan or a picture while character recognition is not ready.
inline constexpr std::string_view kOcrNotReady =
    "这是扫描件或图片，需要文字识别，但文字识别模型还没加载好，请稍后再试";

// A picture that cannot be decoded (the decoder's own message is dropped).
inline constexpr std::string_view kPictureUnreadable = "图片无法打开，可能已损坏或格式不支持";
// Recognition ran on every page and read nothing.
inline constexpr std::string_view kNothingRecognised =
    "没有识别出文字。如果是照片，请确认文字清晰、没有严重倾斜";

// A kind of Office file the conversion table has no reader for (never reached from the table).
inline constexpr std::string_view kLegacyOfficeNotYet =
    "暂时还不能打开 Office 97-2003 格式的文件，请先在 Office 里另存为 .docx、.xlsx 或 .pptx";

}  // namespace kovra::loading_messages
