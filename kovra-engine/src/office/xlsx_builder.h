// The Excel package builder: a new, minimal .xlsx made from the sheets of an Excel 97-2003
// workbook. One worksheet per sheet, every cell at the position it had in the source sheet,
// numbers as plain values and every text as an inline string; no shared strings, styles or
// properties. The Open XML reader reads it like any other workbook (worksheets
// xl/worksheets/sheet1.xml onwards, inline-string cells only).
//
// Sheet names are made acceptable to spreadsheet programs: the characters []:*?/\ are removed,
// the name is cut to 31 characters, a blank name becomes "Sheet" + its number, and a name that
// another sheet already has (compared without case, as the programs do) gets " (2)", " (3)", ...
// so that the workbook opens.
//
// Stateless; safe to call from any thread. The same sheets always give the same bytes.
#pragma once

#include <string>
#include <vector>

#include "document/legacy_sheet.h"
#include "kovra/error.h"
#include "office/package_writer.h"

namespace kovra {

// The entries of the package, in archive order; fails with "Excel 文件里没有工作表" for an empty
// list.
Result<std::vector<PackageEntry>> xlsx_package(const std::vector<LegacySheet>& sheets);

// The bytes of the package (`xlsx_package` written as a ZIP archive), or the first error.
Result<std::string> build_xlsx(const std::vector<LegacySheet>& sheets);

// The column letters of the 0-based column `column`: A to Z, then AA, AB, ... (bijective base 26).
std::string column_letters(std::size_t column);

// A number as a cell value: the shortest decimal form that reads back as the same value, without
// exponent, without a fractional part when the value is whole (3, 0.1, 0.0000001).
std::string cell_number_text(double value);

}  // namespace kovra
