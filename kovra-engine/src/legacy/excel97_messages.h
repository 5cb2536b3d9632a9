// Texts of the Excel 97-2003 reader's failures, spelled exactly as the user sees them. Constant
// data, safe to read from any thread.
#pragma once

#include <string_view>

namespace kovra::excel97_messages {

// The workbook cannot be read at all; the reader's own text follows.
inline constexpr std::string_view kWorkbookUnreadablePrefix = "Excel 97-2003 文件读取失败：";
// One sheet cannot be read: the prefix, the sheet's name, the infix and the reader's own text.
inline constexpr std::string_view kSheetUnreadablePrefix = "工作表 ";
inline constexpr std::string_view kSheetUnreadableInfix = " 读取失败：";

// The reader's own texts, which the two messages above carry.
inline constexpr std::string_view kPasswordProtected =
    "工作簿设置了打开密码，请先在 Excel 里取消密码";
inline constexpr std::string_view kNotBiff8 = "不是 Excel 97-2003 格式的工作簿";
// A record runs past the end of its stream (a cut-off or damaged file).
inline constexpr std::string_view kRecordsDamaged = "工作簿记录已损坏";
inline constexpr std::string_view kSharedStringsDamaged = "共享字符串表已损坏";
// A sheet's records do not start where the workbook says, or overlap another sheet's.
inline constexpr std::string_view kSheetMisplaced = "工作表的位置不对";
// The cells, or the text in them, would pass the reader's caps.
inline constexpr std::string_view kTooManyCells = "单元格太多，超出了读取上限";
inline constexpr std::string_view kTooMuchText = "单元格里的文字太多，超出了读取上限";

}  // namespace kovra::excel97_messages
