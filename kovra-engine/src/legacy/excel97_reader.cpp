// Reading the cell values of a BIFF8 workbook.

#include "legacy/excel97_reader.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "legacy/biff_records.h"
#include "legacy/compound_file.h"
#include "legacy/excel97_dates.h"
#include "legacy/excel97_messages.h"
#include "legacy/legacy_text.h"

namespace kovra {
namespace {

constexpr std::uint16_t kBiff8Version = 0x0600;
constexpr std::uint8_t kWorksheetType = 0;  // the sheet type of a BOUNDSHEET record
// A FORMULA's cached value is not a number when its last two bytes are FF FF; its first byte then
// says what it is.
constexpr std::uint8_t kFormulaString = 0;
constexpr std::uint8_t kFormulaBoolean = 1;
constexpr std::uint8_t kFormulaError = 2;
constexpr std::uint8_t kFormulaEmptyString = 3;

Error workbook_error(std::string_view reader_text) {
  return make_error(ErrorKind::Format, std::string(excel97_messages::kWorkbookUnreadablePrefix) +
                                           std::string(reader_text));
}

Error sheet_error(std::string_view sheet_name, std::string_view reader_text) {
  return make_error(ErrorKind::Format, std::string(excel97_messages::kSheetUnreadablePrefix) +
                                           std::string(sheet_name) +
                                           std::string(excel97_messages::kSheetUnreadableInfix) +
                                           std::string(reader_text));
}

// The name of an error value's kind, as the converted workbook shows it; nothing for a code the
// format does not define.
std::optional<std::string_view> error_name(std::uint8_t code) {
  switch (code) {
    case 0x00:
      return "Null";
    case 0x07:
      return "Div0";
    case 0x0F:
      return "Value";
    case 0x17:
      return "Ref";
    case 0x1D:
      return "Name";
    case 0x24:
      return "Num";
    case 0x2A:
      return "NA";
    case 0x2B:
      return "GettingData";
    default:
      return std::nullopt;
  }
}

std::string_view boolean_text(std::uint8_t value) { return value != 0 ? "TRUE" : "FALSE"; }

// An RK number: a 30-bit integer or the high 30 bits of a double, divided by 100 when flagged.
double rk_value(std::uint32_t rk) {
  double value = 0;
  if ((rk & 0x02) != 0) {
    value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
  } else {
    value = std::bit_cast<double>(static_cast<std::uint64_t>(rk & 0xFFFFFFFC) << 32);
  }
  return (rk & 0x01) != 0 ? value / 100 : value;
}

struct SheetEntry {
  std::string name;
  std::uint32_t offset = 0;
  std::uint8_t type = 0;
};

// What the globals say about the whole workbook.
struct Globals {
  bool date1904 = false;
  std::vector<std::uint16_t> xf_formats;  // the number format of each cell format, in order
  std::unordered_map<std::uint16_t, std::string> format_texts;
  std::vector<SheetEntry> sheets;
  std::vector<std::string> shared_strings;
  std::size_t end = 0;  // where the globals' records end
};

std::optional<std::string> short_string(std::string_view data) {
  // A BOUNDSHEET name: an 8-bit character count, the flags byte, the characters.
  if (data.size() < 2) return std::nullopt;
  const auto count = static_cast<std::uint8_t>(data[0]);
  const bool wide = (static_cast<std::uint8_t>(data[1]) & 0x01) != 0;
  ContinuedBytes bytes({data.substr(2)});
  std::string utf16le;
  if (!bytes.characters(count, wide, utf16le)) return std::nullopt;
  return utf16le_to_utf8(utf16le);
}

// The shared-string table: a total and a unique count, then the unique strings, each a count,
// flags, optional rich-text and phonetic sizes, the characters, and the runs and phonetic data
// that the reader skips. A table shorter than its count ends where its data ends.
Result<std::vector<std::string>> shared_strings(ContinuedBytes bytes) {
  const Error damaged = workbook_error(excel97_messages::kSharedStringsDamaged);
  const std::optional<std::uint32_t> total = bytes.u32();
  const std::optional<std::uint32_t> unique = bytes.u32();
  if (!total || !unique) return fail(damaged);
  std::vector<std::string> table;
  for (std::uint32_t i = 0; i < *unique && !bytes.at_end(); ++i) {
    const std::optional<std::uint16_t> count = bytes.u16();
    const std::optional<std::uint8_t> flags = bytes.u8();
    if (!count || !flags) return fail(damaged);
    std::optional<std::uint16_t> runs = std::uint16_t{0};
    std::optional<std::uint32_t> phonetic = std::uint32_t{0};
    if ((*flags & 0x08) != 0) runs = bytes.u16();
    if ((*flags & 0x04) != 0) phonetic = bytes.u32();
    std::string utf16le;
    if (!runs || !phonetic || !bytes.characters(*count, (*flags & 0x01) != 0, utf16le) ||
        !bytes.skip(std::size_t{*runs} * 4) || !bytes.skip(*phonetic)) {
      return fail(damaged);
    }
    table.push_back(utf16le_to_utf8(utf16le));
  }
  return table;
}

Result<Globals> read_globals(std::string_view stream) {
  Globals globals;
  BiffCursor cursor(stream, 0, stream.size());
  const Result<std::optional<BiffRecord>> first = cursor.next();
  if (!first || !*first || (*first)->type != kBiffBof ||
      biff_u16((*first)->data, 0) != kBiff8Version) {
    return fail(workbook_error(excel97_messages::kNotBiff8));
  }
  while (true) {
    Result<std::optional<BiffRecord>> next = cursor.next();
    if (!next) return fail(workbook_error(next.error().message));
    if (!*next) break;  // no EOF record: the globals run to the end
    const BiffRecord& record = **next;
    if (record.type == kBiffEof) {
      globals.end = record.offset + 4;
      return globals;
    }
    switch (record.type) {
      case kBiffFilePass:
        return fail(workbook_error(excel97_messages::kPasswordProtected));
      case kBiffDateMode:
        globals.date1904 = biff_u16(record.data, 0).value_or(0) == 1;
        break;
      case kBiffXf:
        globals.xf_formats.push_back(biff_u16(record.data, 2).value_or(0));
        break;
      case kBiffFormat: {
        ContinuedBytes bytes = cursor.with_continues(record);
        const std::optional<std::uint16_t> id = bytes.u16();
        std::optional<std::string> text = read_biff_string(bytes);
        if (id && text) globals.format_texts[*id] = std::move(*text);
        break;
      }
      case kBiffBoundSheet: {
        const std::optional<std::uint32_t> offset = biff_u32(record.data, 0);
        std::optional<std::string> name =
            record.data.size() >= 6 ? short_string(record.data.substr(6)) : std::nullopt;
        if (!offset || !name) {
          return fail(workbook_error(excel97_messages::kRecordsDamaged));
        }
        globals.sheets.push_back(
            {std::move(*name), *offset, static_cast<std::uint8_t>(record.data[5])});
        break;
      }
      case kBiffSst: {
        Result<std::vector<std::string>> table = shared_strings(cursor.with_continues(record));
        if (!table) return fail(table.error());
        globals.shared_strings = std::move(*table);
        break;
      }
      default:
        break;
    }
  }
  globals.end = stream.size();
  return globals;
}

// Reads one sheet's cells into a `LegacySheet`, counting what it holds against the workbook's
// caps.
class SheetReader {
 public:
  SheetReader(const Globals& globals, std::vector<bool> date_formats, std::size_t& cells,
              std::size_t& text_bytes)
      : globals_(globals),
        date_formats_(std::move(date_formats)),
        cells_(cells),
        text_bytes_(text_bytes) {}

  // The sheet `entry`, whose records lie in stream[start, end).
  Result<LegacySheet> read(const SheetEntry& entry, std::string_view stream, std::size_t start,
                           std::size_t end) {
    sheet_ = LegacySheet{entry.name, {}};
    pending_string_.reset();
    BiffCursor cursor(stream, start, end);
    const Result<std::optional<BiffRecord>> first = cursor.next();
    if (!first || !*first || (*first)->type != kBiffBof) {
      return fail(sheet_error(entry.name, excel97_messages::kSheetMisplaced));
    }
    std::size_t depth = 1;  // embedded charts nest their own BOF ... EOF
    while (depth > 0) {
      Result<std::optional<BiffRecord>> next = cursor.next();
      if (!next) return fail(sheet_error(entry.name, next.error().message));
      if (!*next) break;
      const BiffRecord& record = **next;
      if (record.type == kBiffBof) {
        ++depth;
      } else if (record.type == kBiffEof) {
        --depth;
      } else if (depth == 1) {
        if (const std::string_view problem = cell_record(record, cursor); !problem.empty()) {
          return fail(sheet_error(entry.name, problem));
        }
      }
    }
    return std::move(sheet_);
  }

 private:
  // Reads one record of the sheet; answers the reader's text of a failure, or nothing.
  std::string_view cell_record(const BiffRecord& record, BiffCursor& cursor) {
    const std::string_view data = record.data;
    const std::optional<std::uint16_t> row = biff_u16(data, 0);
    const std::optional<std::uint16_t> column = biff_u16(data, 2);
    const std::optional<std::uint16_t> xf = biff_u16(data, 4);
    const std::string_view damaged = excel97_messages::kRecordsDamaged;
    switch (record.type) {
      case kBiffLabelSst: {
        const std::optional<std::uint32_t> index = biff_u32(data, 6);
        if (!row || !column || !index) return damaged;
        pending_string_.reset();
        // An index past the table names no text: the cell stays empty.
        if (*index >= globals_.shared_strings.size()) return {};
        return put(*row, *column, CellText{globals_.shared_strings[*index]});
      }
      case kBiffLabel:
      case kBiffRString: {
        if (!row || !column || data.size() < 6) return damaged;
        ContinuedBytes bytes = cursor.with_continues(record);
        std::optional<std::string> text;
        if (bytes.skip(6)) text = read_biff_string(bytes);
        if (!text) return damaged;
        pending_string_.reset();
        return put(*row, *column, CellText{std::move(*text)});
      }
      case kBiffNumber: {
        const std::optional<double> value = biff_f64(data, 6);
        if (!row || !column || !xf || !value) return damaged;
        pending_string_.reset();
        return put(*row, *column, number_cell(*value, *xf));
      }
      case kBiffRk: {
        const std::optional<std::uint32_t> rk = biff_u32(data, 6);
        if (!row || !column || !xf || !rk) return damaged;
        pending_string_.reset();
        return put(*row, *column, number_cell(rk_value(*rk), *xf));
      }
      case kBiffMulRk: {
        // The row, the first column, then a cell format and an RK number per cell, then the last
        // column (not needed: the record's length says how many cells there are).
        if (!row || !column || data.size() < 6) return damaged;
        pending_string_.reset();
        const std::size_t count = (data.size() - 6) / 6;
        for (std::size_t i = 0; i < count; ++i) {
          const std::uint16_t cell_xf = *biff_u16(data, 4 + 6 * i);
          const std::uint32_t rk = *biff_u32(data, 6 + 6 * i);
          const std::size_t at = std::size_t{*column} + i;
          if (const std::string_view problem = put(*row, at, number_cell(rk_value(rk), cell_xf));
              !problem.empty()) {
            return problem;
          }
        }
        return {};
      }
      case kBiffBoolErr: {
        if (!row || !column || data.size() < 8) return damaged;
        pending_string_.reset();
        const auto value = static_cast<std::uint8_t>(data[6]);
        if (data[7] == 0) return put(*row, *column, CellText{std::string(boolean_text(value))});
        const std::optional<std::string_view> name = error_name(value);
        return name ? put(*row, *column, CellText{std::string(*name)}) : std::string_view{};
      }
      case kBiffFormula:
        return formula(data, row, column, xf);
      case kBiffString: {
        if (!pending_string_) return {};
        const auto [text_row, text_column] = *pending_string_;
        pending_string_.reset();
        ContinuedBytes bytes = cursor.with_continues(record);
        std::optional<std::string> text = read_biff_string(bytes);
        if (!text) return damaged;
        return put(text_row, text_column, CellText{std::move(*text)});
      }
      default:
        return {};
    }
  }

  // A formula's cached value; a text value follows in the next STRING record.
  std::string_view formula(std::string_view data, std::optional<std::uint16_t> row,
                           std::optional<std::uint16_t> column, std::optional<std::uint16_t> xf) {
    const std::optional<std::uint16_t> marker = biff_u16(data, 12);
    if (!row || !column || !xf || !marker) return excel97_messages::kRecordsDamaged;
    pending_string_.reset();
    if (*marker != 0xFFFF) return put(*row, *column, number_cell(*biff_f64(data, 6), *xf));
    const auto kind = static_cast<std::uint8_t>(data[6]);
    const auto value = static_cast<std::uint8_t>(data[8]);
    switch (kind) {
      case kFormulaString:
        pending_string_ = {*row, *column};
        return {};
      case kFormulaBoolean:
        return put(*row, *column, CellText{std::string(boolean_text(value))});
      case kFormulaError: {
        const std::optional<std::string_view> name = error_name(value);
        return name ? put(*row, *column, CellText{std::string(*name)}) : std::string_view{};
      }
      case kFormulaEmptyString:
        return put(*row, *column, CellText{});
      default:
        return {};
    }
  }

  LegacyCell number_cell(double value, std::uint16_t xf) const {
    if (xf < date_formats_.size() && date_formats_[xf]) {
      std::optional<std::string> text =
          date_time_text(globals_.date1904 ? value + kDate1904Offset : value);
      if (text) return CellText{std::move(*text)};
    }
    return CellNumber{value};
  }

  // Places a value, growing the rows as far as it needs; answers the reader's text when that
  // would pass the workbook's caps.
  std::string_view put(std::size_t row, std::size_t column, LegacyCell value) {
    column = std::min(column, kLastSheetColumn);
    std::size_t grow = 0;
    if (sheet_.rows.size() <= row) grow += row + 1 - sheet_.rows.size();
    const std::size_t row_size = row < sheet_.rows.size() ? sheet_.rows[row].size() : 0;
    if (row_size <= column) grow += column + 1 - row_size;
    if (grow > kMaxWorkbookCells - cells_) return excel97_messages::kTooManyCells;
    if (const auto* text = std::get_if<CellText>(&value)) {
      if (text->text.size() > kMaxWorkbookTextBytes - text_bytes_) {
        return excel97_messages::kTooMuchText;
      }
      text_bytes_ += text->text.size();
    }
    cells_ += grow;
    if (sheet_.rows.size() <= row) sheet_.rows.resize(row + 1);
    std::vector<LegacyCell>& cells = sheet_.rows[row];
    if (cells.size() <= column) cells.resize(column + 1);
    cells[column] = std::move(value);
    return {};
  }

  const Globals& globals_;
  const std::vector<bool> date_formats_;  // per cell format: whether it shows a date or time
  std::size_t& cells_;
  std::size_t& text_bytes_;
  LegacySheet sheet_;
  // The cell whose formula's text value the next STRING record holds.
  std::optional<std::pair<std::uint16_t, std::uint16_t>> pending_string_;
};

}  // namespace

Result<std::vector<LegacySheet>> read_xls97_workbook(std::string_view stream) {
  Result<Globals> globals = read_globals(stream);
  if (!globals) return fail(globals.error());

  std::vector<bool> date_formats;
  date_formats.reserve(globals->xf_formats.size());
  for (const std::uint16_t format : globals->xf_formats) {
    const auto text = globals->format_texts.find(format);
    date_formats.push_back(
        is_date_format(format, text == globals->format_texts.end()
                                   ? std::nullopt
                                   : std::optional<std::string_view>(text->second)));
  }

  // Each sheet's records run up to where the next sheet's start (or to the end of the stream).
  std::vector<std::size_t> starts;
  for (const SheetEntry& entry : globals->sheets) starts.push_back(entry.offset);
  std::sort(starts.begin(), starts.end());

  std::size_t cells = 0;
  std::size_t text_bytes = 0;
  SheetReader reader(*globals, std::move(date_formats), cells, text_bytes);
  std::vector<LegacySheet> sheets;
  for (const SheetEntry& entry : globals->sheets) {
    if (entry.type != kWorksheetType) continue;
    const auto [first, last] =
        std::equal_range(starts.begin(), starts.end(), std::size_t{entry.offset});
    if (entry.offset < globals->end || entry.offset >= stream.size() || last - first != 1) {
      return fail(sheet_error(entry.name, excel97_messages::kSheetMisplaced));
    }
    const std::size_t end = last == starts.end() ? stream.size() : *last;
    Result<LegacySheet> sheet = reader.read(entry, stream, entry.offset, end);
    if (!sheet) return fail(sheet.error());
    sheets.push_back(std::move(*sheet));
  }
  return sheets;
}

Result<std::vector<LegacySheet>> read_xls97(std::string_view file_bytes) {
  Result<CompoundFile> file = open_compound_file(file_bytes);
  if (!file) return fail(workbook_error(file.error().message));
  Result<std::string> stream = read_cfb_stream(*file, "Workbook");
  if (!stream) {
    // Excel 5.0 and 95 kept their workbooks in a stream called "Book".
    if (read_cfb_stream(*file, "Book")) return fail(workbook_error(excel97_messages::kNotBiff8));
    return fail(workbook_error(stream.error().message));
  }
  return read_xls97_workbook(*stream);
}

}  // namespace kovra
