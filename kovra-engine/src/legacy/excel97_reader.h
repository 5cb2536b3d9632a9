// The Excel 97-2003 workbook reader: the cell values of every worksheet of a .xls file, which the
// loader turns into a new .xlsx. The file is a compound file whose "Workbook" stream holds the
// workbook as BIFF8 records: first the workbook's globals (the sheets and where their records
// start, the shared strings, the number formats and the date system), then each sheet's records.
//
//   Result<std::vector<LegacySheet>> sheets = read_xls97(file_bytes);
//
// What is read: texts (shared, inline and formula results), numbers (plain, RK, multiple RK and
// formula results), booleans as TRUE and FALSE, error values by kind (Div0, NA, Name, Null, Num,
// Ref, Value, GettingData), and numbers whose format is a date or time as the date's text
// (excel97_dates.h), in the workbook's own date system (1900 or 1904). Formats, styles, formulas,
// merged cells, comments and drawings are not read. Worksheets are listed, hidden ones too, in
// workbook order; chart, macro and module sheets are not. A cell to the right of column XFD, the
// last column of the Open XML format, is placed in XFD.
//
// Rows keep their worksheet positions: row i of a sheet is worksheet row i + 1 and cell j of a
// row its column j + 1; rows end at their last value, and rows without values are empty.
//
// Failures: "Excel 97-2003 文件读取失败：{}" when the workbook cannot be read (not a compound
// file, no Workbook stream, an earlier format, a password, damaged records or shared strings),
// "工作表 {} 读取失败：{}" when one sheet cannot (its records misplaced or damaged, or the cells
// past the caps); the reader's own texts are in excel97_messages.h. Nothing partial is returned.
//
// Bounded: every record is checked against its stream, each sheet's records are read only up to
// where the next sheet starts, and a workbook holds at most kMaxWorkbookCells cells (empty ones
// that place the values included) and kMaxWorkbookTextBytes of cell text.
//
// Stateless; safe to call from any thread.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "document/legacy_sheet.h"
#include "kovra/error.h"

namespace kovra {

inline constexpr std::size_t kMaxWorkbookCells = std::size_t{1} << 23;
inline constexpr std::size_t kMaxWorkbookTextBytes = std::size_t{256} << 20;
// The last column of an Open XML worksheet (XFD), 0-based.
inline constexpr std::size_t kLastSheetColumn = 16383;

// The worksheets of the .xls file held in `file_bytes`, in workbook order.
Result<std::vector<LegacySheet>> read_xls97(std::string_view file_bytes);

// The same, from the bytes of the Workbook stream alone.
Result<std::vector<LegacySheet>> read_xls97_workbook(std::string_view workbook_stream);

}  // namespace kovra
