// The Excel branch of the Open XML reader: the shared-string table and every worksheet, row by
// row, with one `Segment` for each cell whose text can be replaced.
//
// Cells of a row are separated by tabs that keep them in their columns (a cell in column C that
// opens its row is preceded by two tabs), rows end in a line feed and each sheet in one more.
// Shared-string cells read their table entry, inline strings their text, numbers are shortened
// where a long binary expansion was written out ("0.30000000000000004" reads "0.3"), and
// booleans, errors and dates read as empty texts. A formula cell's cached value is in the text with
// a segment like any cell's, so an item in it is rewritten (as an inline string). Line breaks
// inside a cell read as blanks.
//
// Stateless apart from the compiled patterns; safe to call from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kovra/documents.h"
#include "kovra/error.h"

namespace kovra {

// Reads the shared strings and worksheets of the package entries in `doc` (loaded by
// `read_ooxml`) into its text, segments, parts, `shared_strings` and `shared_string_ranges`.
// Fails with the part's name and office_messages::kNotUtf8Suffix for a part that is not UTF-8,
// with kNoWorksheets when there is no worksheet part (tested after the shared strings), and with
// kTextTooLarge when the text would pass `kMaxSheetTextBytes`.
Result<void> read_excel(Document& doc);

// The most text the worksheets may spread out into (a cell far to the right costs a tab per
// column before it).
inline constexpr std::size_t kMaxSheetTextBytes = std::size_t{256} << 20;

// The last column a reference can name (XFD); a reference beyond it is placed there.
inline constexpr std::size_t kLastColumn = 16383;

// The text of a shared-string item's inside or an inline-string cell's content: its phonetic
// guide runs removed, the contents of its text elements decoded and joined.
std::string shared_string_text(std::string_view fragment);

// The sort key of a worksheet part "xl/worksheets/sheetN.xml": N (0 when it does not fit in 32
// bits) and the entry index; nothing for any other name.
struct SheetKey {
  std::uint32_t number = 0;
  std::size_t entry = 0;
  auto operator<=>(const SheetKey&) const = default;
};
std::optional<SheetKey> excel_sheet_order(std::string_view name, std::size_t entry);

// The longest prefix of `text` made of the ASCII letters A-Z and a-z.
std::string_view leading_ascii_letters(std::string_view text);

// The column a cell reference's letters name, A (or a) being 0: "A" 0, "Z" 25, "AA" 26; capped at
// kLastColumn. `letters` is not empty.
std::size_t column_from_letters(std::string_view letters);

// `text` with every tab, line feed and carriage return replaced by one blank.
std::string flatten_cell_breaks(std::string_view text);

// The text of a number cell's decoded value `value`: a value with a "." and no exponent is
// rounded to 14 decimals and written in its shortest form when that is shorter ("2.50" reads
// "2.5", "3.0" reads "3"); any other value, and one that is not a number, stays as it is.
std::string excel_number_text(std::string_view value);

// A shared-string index as a cell's value holds it: blanks around it, one optional "+", decimal
// digits that fit in 64 bits; nothing for anything else.
std::optional<std::uint64_t> shared_index_value(std::string_view value);

}  // namespace kovra
