// Reading the shared strings and worksheets of an Excel package.

#include "office/excel_reader.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <vector>

#include "office/messages.h"
#include "office/ooxml_reader.h"
#include "office/reader_patterns.h"
#include "office/text_builder.h"
#include "office/xml_scan.h"
#include "office/xml_text.h"

namespace kovra {
namespace {

constexpr std::string_view kSharedStringsPart = "xl/sharedStrings.xml";

// A group that took no part in the match reads as empty. The result is a view into subject and
// lives no longer than it.
std::string_view group_text(std::string_view subject, const RegexMatch::Group& g) {
  return g.matched() ? subject.substr(g.start, g.end - g.start) : std::string_view{};
}

// A decimal floating-point number filling all of `text` (one leading "+" allowed).
std::optional<double> parse_double(std::string_view text) {
  // std::from_chars accepts a leading minus but no plus, so the plus is removed by hand, and "+-1"
  // is refused explicitly.
  const bool plus = text.starts_with('+');
  if (plus) text.remove_prefix(1);
  if (text.empty() || (plus && text.front() == '-')) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end pointer must reach the end of the text, otherwise "1.5x" would pass as 1.5.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The attributes r, s and t of a cell, each as last written.
struct CellAttributes {
  // An attribute that is not there stays without a value, which lets the readers of this struct
  // apply their defaults. The views point into the attribute text given to cell_attributes.
  std::optional<std::string_view> r;
  std::optional<std::string_view> s;
  std::optional<std::string_view> t;
};

CellAttributes cell_attributes(std::string_view attributes) {
  CellAttributes out;
  reader_patterns::cell_attr().for_each(
      attributes,
      [&](const RegexMatch& m) {
        // The match is the name, `="`, the value and `"`.
        const char name = attributes[m.start];
        // For r="B2" the match is 6 characters long: the value starts 3 in, and 6 - 4 leaves 2
        // characters, "B2". A repeated attribute overwrites the earlier one.
        const std::string_view value = attributes.substr(m.start + 3, m.end - m.start - 4);
        (name == 'r' ? out.r : name == 's' ? out.s : out.t) = value;
      },
      /*groups=*/false);
  return out;
}

// The content of the first value element in a cell's content.
std::optional<std::string_view> first_value(std::string_view content) {
  const std::optional<RegexMatch> m = reader_patterns::cell_value().find(content, 0, false);
  if (!m) return std::nullopt;
  return group_text(content, reader_patterns::element_content(content, *m));
}

// Reads the workbook's worksheets in the state of one document.
class SheetReader {
 public:
  // The reader keeps a reference to doc, which must outlive it, and owns the string table.
  SheetReader(Document& doc, std::vector<std::string> table)
      : doc_(doc), text_(doc.text), table_(std::move(table)) {}

  // Appends the rows of the worksheet `entry` with XML text `xml`.
  Result<void> read_sheet(std::size_t entry, std::string_view xml) {
    // The callback can return just a bool, so a row's error travels through this variable.
    // Returning false on failure also stops a later row from overwriting it.
    Result<void> status;
    reader_patterns::row().for_each(
        xml,
        [&](const RegexMatch& m) {
          const RegexMatch::Group body = reader_patterns::element_content(xml, m);
          // The start of the row's content goes along so that segment offsets can be counted from
          // the start of the part instead of the row.
          status = read_row(entry, xml.substr(body.start, body.end - body.start), body.start);
          if (!status) return false;
          text_.append_separator('\n');
          return true;
        },
        /*groups=*/false);
    if (!status) return status;
    text_.append_separator('\n');
    return {};
  }

 private:
  Result<void> read_row(std::size_t entry, std::string_view body, std::size_t body_offset) {
    // The column after the last cell read, where a cell without a usable reference is placed.
    std::size_t next_column = 0;
    // True until the row has its first cell or tab.
    bool fresh = true;
    bool too_large = false;
    for_each_closed_or_empty(
        reader_patterns::cell(), reader_patterns::cell_empty(), "</c>", body,
        [&](const RegexMatch& m) {
          const CellAttributes attributes =
              cell_attributes(group_text(body, reader_patterns::cell_attributes_range(body, m)));
          const std::string_view content =
              reader_patterns::is_self_closing(body, m)
                  ? std::string_view{}
                  : group_text(body, reader_patterns::element_content(body, m));
          const std::string_view reference = attributes.r.value_or(std::string_view{});
          const std::string_view letters = leading_ascii_letters(reference);
          const std::size_t column = letters.empty() ? next_column : column_from_letters(letters);

          // Tabs before the cell: one per column skipped, and one after any earlier cell.
          std::size_t tabs = 0;
          // With a first cell in column C, column is 2 and next_column 0: 2 - 0 - 1 gives 1, and
          // the increment below makes it 2 tabs. With D after A, 3 - 1 gives 2, plus one makes 3.
          // A first cell in A gets none, and a cell that points back to an earlier column gets a
          // single tab.
          if (next_column < column) {
            tabs = column - next_column - (fresh ? 1 : 0);
            fresh = false;
          }
          if (!fresh) ++tabs;
          text_.append_separator('\t', tabs);
          // Tested once per cell. column_from_letters caps the column, so one cell adds at most
          // 16383 tabs between two tests.
          if (text_.bytes() > kMaxSheetTextBytes) {
            too_large = true;
            return false;
          }

          std::optional<std::size_t> shared_index;
          // Breaks inside a cell become blanks so that tabs and line feeds in the sheet text mark
          // just columns and rows.
          const std::string cell_text =
              flatten_cell_breaks(value_text(attributes.t, content, shared_index));
          const std::size_t length = utf8_length(cell_text);
          // A formula cell gets a segment too: its cached value is in the text, and the writer
          // turns a rewritten one into an inline string, so an item in it never stays.
          if (length != 0) {
            Cell cell{shared_index, std::string(reference),
                      attributes.s ? std::optional<std::string>(*attributes.s) : std::nullopt};
            // The segment has to be recorded before the text is appended, because text_.chars() is
            // then the position where the cell's text starts. The byte range covers the whole cell
            // element, tags included. Empty cells get no segment.
            doc_.segments.push_back(Segment{std::move(cell), entry, body_offset + m.start,
                                            body_offset + m.end, text_.chars(), length});
          }
          text_.append(cell_text, length);
          fresh = false;
          // Counts from this cell's own column, so a cell without a reference after C lands in D.
          next_column = column + 1;
          return true;
        });
    if (too_large) return fail(ErrorKind::Format, std::string(office_messages::kTextTooLarge));
    return {};
  }

  // The text of a cell of type `type` (absent: a number) with content `content`; sets
  // `shared_index` for a cell that reads the shared-string table.
  std::string value_text(std::optional<std::string_view> type, std::string_view content,
                         std::optional<std::size_t>& shared_index) const {
    // A missing type means a number.
    const std::string_view t = type.value_or("n");
    // Inline strings are handled before first_value because their text is in text elements, not in
    // a value element.
    if (t == "inlineStr") return shared_string_text(content);
    const std::optional<std::string_view> value = first_value(content);
    if (!value) return {};
    if (t == "str") return xml_unescape(*value);
    if (t == "n") return excel_number_text(xml_unescape(*value));
    if (t == "s") {
      // An unreadable index or one past the table gives an empty text and leaves shared_index
      // unset, so a set index is valid for table_.
      const std::optional<std::uint64_t> index = shared_index_value(*value);
      if (!index || *index >= table_.size()) return {};
      shared_index = static_cast<std::size_t>(*index);
      return table_[*shared_index];
    }
    // Reached by the remaining types, such as booleans and errors, which read as empty.
    return {};
  }

  Document& doc_;
  TextBuilder text_;
  std::vector<std::string> table_;
};

}  // namespace

std::string shared_string_text(std::string_view fragment) {
  // Without its phonetic guide runs (no search where none can start).
  std::string base;
  // End of the part of fragment already dealt with. Each phonetic run found copies what lies
  // before it and moves this past the run; with no run it stays 0 and the whole fragment is copied
  // below.
  std::size_t copied = 0;
  if (fragment.find("<rPh") != std::string_view::npos) {
    reader_patterns::phonetic_run().for_each(
        fragment,
        [&](const RegexMatch& m) {
          base.append(fragment, copied, m.start - copied);
          copied = m.end;
        },
        /*groups=*/false);
  }
  base.append(fragment, copied);

  std::string out;
  reader_patterns::text_element().for_each(
      base,
      [&](const RegexMatch& m) {
        out += xml_unescape(group_text(base, reader_patterns::element_content(base, m)));
      },
      /*groups=*/false);
  return out;
}

std::optional<SheetKey> excel_sheet_order(std::string_view name, std::size_t entry) {
  const std::optional<RegexMatch> m = reader_patterns::sheet_parts().find(name);
  if (!m) return std::nullopt;
  // The number is compared as a number, so sheet2 comes before sheet10, and the entry index
  // decides between equal numbers.
  return SheetKey{part_number(group_text(name, m->group(1))), entry};
}

std::string_view leading_ascii_letters(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() &&
         ((text[n] >= 'A' && text[n] <= 'Z') || (text[n] >= 'a' && text[n] <= 'z'))) {
    ++n;
  }
  return text.substr(0, n);
}

std::size_t column_from_letters(std::string_view letters) {
  std::size_t value = 0;
  for (char c : letters) {
    const std::size_t digit = static_cast<std::size_t>((c >= 'a' ? c - 'a' : c - 'A') + 1);
    // Letters are digits from 1 to 26, so the result is one too high until the end: "AB" gives 1,
    // then 1 * 26 + 2 = 28, and 28 - 1 is column 27.
    value = value * 26 + digit;
    // Leaving inside the loop also keeps a long run of letters from overflowing. XFD reaches
    // exactly 16384 and passes, giving 16383; XFE reaches 16385 and is capped to the same column.
    if (value > kLastColumn + 1) return kLastColumn;
  }
  return value - 1;
}

std::string flatten_cell_breaks(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // One byte replaces one byte, so the length is unchanged, and these values do not occur inside
    // a multi-byte UTF-8 character.
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return out;
}

std::string excel_number_text(std::string_view value) {
  // Whole numbers and values with an exponent are returned untouched.
  if (value.find('.') == std::string_view::npos ||
      value.find_first_of("eE") != std::string_view::npos) {
    return std::string(value);
  }
  const std::string_view trimmed = trim_white(value);
  const std::optional<double> number = parse_double(trimmed);
  if (!number) return std::string(value);

  // Rounded to 14 decimals, then written in the shortest form that reads back the same.
  char buffer[512];
  // For 0.30000000000000004 the fixed form is "0.30000000000000", which reads back as 0.3 and is
  // then written as "0.3". If the rounding fails, the unrounded number is used.
  double rounded = *number;
  auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, *number, std::chars_format::fixed, 14);
  if (ec == std::errc()) {
    if (std::optional<double> back = parse_double(std::string_view(buffer, end - buffer))) {
      rounded = *back;
    }
  }
  // Without a precision, std::to_chars writes the fewest digits that read back as the same double.
  auto [short_end, short_ec] =
      std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed);
  if (short_ec != std::errc()) return std::string(value);
  const std::string_view shortest(buffer, static_cast<std::size_t>(short_end - buffer));
  // The new form is taken just when it is shorter than the trimmed value; otherwise the value is
  // returned as it came, blanks included.
  return shortest.size() < trimmed.size() ? std::string(shortest) : std::string(value);
}

std::optional<std::uint64_t> shared_index_value(std::string_view value) {
  std::string_view digits = trim_white(value);
  if (digits.starts_with('+')) digits.remove_prefix(1);
  // Comes after the sign is removed, so a lone "+" is refused as well.
  if (digits.empty()) return std::nullopt;
  std::uint64_t index = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto d = static_cast<std::uint64_t>(c - '0');
    // The limit is rearranged so that the test cannot overflow itself: it holds exactly when index
    // * 10 + d would not fit.
    if (index > (std::numeric_limits<std::uint64_t>::max() - d) / 10) return std::nullopt;
    index = index * 10 + d;
  }
  return index;
}

// The shared strings are read before the sheets because cells copy their text from that table. On
// failure doc may already hold what was read up to then.
Result<void> read_excel(Document& doc) {
  // The shared-string table: the first part of that name, when there is one.
  std::vector<std::string> table;
  const auto shared = std::find(doc.entry_names.begin(), doc.entry_names.end(), kSharedStringsPart);
  if (shared != doc.entry_names.end()) {
    const auto entry = static_cast<std::size_t>(shared - doc.entry_names.begin());
    Result<std::string_view> part = read_zip_text_part(doc, entry);
    if (!part) return fail(part.error());
    std::string xml(*part);
    for_each_closed_or_empty(
        reader_patterns::shared_item(), reader_patterns::shared_item_empty(), "</si>", xml,
        [&](const RegexMatch& m) {
          // Each item adds one range and one table entry, empty items included, so a cell's index
          // fits both lists.
          doc.shared_string_ranges.push_back(ByteRange{m.start, m.end});
          const bool empty = xml.compare(m.start, m.end - m.start, "<si/>") == 0;
          table.push_back(empty ? std::string()
                                : shared_string_text(
                                      group_text(xml, reader_patterns::element_content(xml, m))));
        });
    // The XML is moved away after the loop, whose matches read it. The ranges are byte offsets and
    // stay valid in the moved string.
    doc.parts.emplace(entry, std::move(xml));
    doc.shared_strings = entry;
  }

  std::vector<SheetKey> sheets;
  for (std::size_t i = 0; i < doc.entry_names.size(); ++i) {
    if (std::optional<SheetKey> key = excel_sheet_order(doc.entry_names[i], i)) {
      sheets.push_back(*key);
    }
  }
  if (sheets.empty()) return fail(ErrorKind::Format, std::string(office_messages::kNoWorksheets));
  // Sheets are read by their part number, whatever their order in the archive.
  std::sort(sheets.begin(), sheets.end());

  // One reader serves the whole workbook, so character positions run on from sheet to sheet.
  SheetReader reader(doc, std::move(table));
  for (const SheetKey& sheet : sheets) {
    Result<std::string_view> part = read_zip_text_part(doc, sheet.entry);
    if (!part) return fail(part.error());
    std::string xml(*part);
    if (Result<void> read = reader.read_sheet(sheet.entry, xml); !read) return read;
    // The segments' byte offsets refer to this exact text, so it is kept with the document once
    // the sheet has been read.
    doc.parts.emplace(sheet.entry, std::move(xml));
  }
  return {};
}

}  // namespace kovra
