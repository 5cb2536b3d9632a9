// Texts of the 97-2003 readers' failures, spelled exactly as the user sees them. Constant data,
// safe to read from any thread.
#pragma once

#include <string_view>

namespace kovra::legacy_messages {

// The container (compound_file.h).
inline constexpr std::string_view kNotCompoundFile = "不是 Office 97-2003 文件";
inline constexpr std::string_view kHeaderDamaged = "文件头已损坏";
inline constexpr std::string_view kDirectoryDamaged = "文件目录已损坏";
// A stream the reader needs is not in the directory; followed by the stream's name.
inline constexpr std::string_view kMissingStreamPrefix = "文件里缺少 ";

// The Word reader (word_reader.h).
inline constexpr std::string_view kStructureIncomplete = "文件结构不完整";
inline constexpr std::string_view kNotWordFile = "不是有效的 Word 97-2003 文件";
inline constexpr std::string_view kWordEncrypted = "文件设置了打开密码，请先在 Word 里取消密码";
inline constexpr std::string_view kPieceTableUnknown = "Word 文件的片段表无法识别";

// The PowerPoint reader (ppt_reader.h).
inline constexpr std::string_view kPptEncrypted = "文件设置了打开密码，请先在 Office 里取消密码";
// The extra slide that gathers the speaker notes starts with this text.
inline constexpr std::string_view kSpeakerNotesHeading = "【演讲者备注】";

}  // namespace kovra::legacy_messages
