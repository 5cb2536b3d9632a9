// The cell values of a worksheet read from an Excel 97-2003 workbook: what the workbook reader
// hands to the package builder that turns the workbook into a new .xlsx. Only values travel:
// numbers and texts at their positions; formats, styles and formulas stay behind.
//
// Plain values, freely copied; safe to pass between threads.
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace kovra {

struct CellEmpty {};
struct CellText {
  std::string text;
};
struct CellNumber {
  double value = 0;
};

// One cell value of a sheet.
using LegacyCell = std::variant<CellEmpty, CellText, CellNumber>;

// One worksheet: row i is worksheet row i + 1, cell j of a row is column j + 1 (column A is 0).
// A row may end before the sheet's last used column; the cells it does not hold are empty.
struct LegacySheet {
  std::string sheet_name;
  std::vector<std::vector<LegacyCell>> rows;
};

}  // namespace kovra
