#include "rules/table_columns.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "kovra/text.h"
#include "lexicon/surnames.h"
#include "rules/table_column_words.h"
#include "text/span_words.h"

namespace kovra {
namespace {

using span_words::contains;
using span_words::contains_any;
using span_words::in_chars;
using span_words::is_one_of;

constexpr std::size_t kNone = std::u32string_view::npos;

// Longest header cell (trimmed, and untrimmed for a header-like row) that types a column.
constexpr std::size_t kLongestHeaderCell = 20;
// Longest line without cells that may follow a header without closing the table.
constexpr std::size_t kLongestGapAfterHeader = 12;

// Calls `visit(begin, end)` for every line of the text, split at line feeds, with the character
// range of the line; a carriage return that ends a line is left out of it.
template <class Visit>
void for_each_line(std::u32string_view chars, Visit&& visit) {
  std::size_t begin = 0;
  while (true) {
    const std::size_t feed = chars.find(U'\n', begin);
    const std::size_t stop = feed == kNone ? chars.size() : feed;
    const std::size_t end = stop > begin && chars[stop - 1] == U'\r' ? stop - 1 : stop;
    visit(begin, end);
    if (feed == kNone) return;
    begin = feed + 1;
  }
}

bool has_false_name_prefix(std::u32string_view text) {
  return span_words::starts_with_any(text, NAME_FALSE_PREFIXES);
}

// ---------------------------------------------------------------------------------------------
// Cell rules of the delimited tables.

constexpr std::u32string_view kMaskChars = U"*＊×";
constexpr std::u32string_view kNameDots = U"·•";

// A Han surname followed by mask characters (张**), 2 to 4 characters in all.
bool is_masked_name(std::u32string_view t) {
  if (t.size() < 2 || t.size() > 4 || !is_han(t[0])) return false;
  const bool masked =
      std::any_of(t.begin() + 1, t.end(), [](char32_t c) { return in_chars(c, kMaskChars); });
  return masked && std::all_of(t.begin(), t.end(),
                               [](char32_t c) { return is_han(c) || in_chars(c, kMaskChars); });
}

// Up to three blank-separated words, each one capital followed only by small letters,
// apostrophes and hyphens (John Smith, Jean-luc O'neil); fewer than 31 characters in all.
bool is_latin_name(std::u32string_view t) {
  if (t.size() >= 31 || std::count(t.begin(), t.end(), U' ') >= 3) return false;
  std::size_t word_start = 0;
  while (true) {
    const std::size_t blank = t.find(U' ', word_start);
    const std::u32string_view word =
        t.substr(word_start, blank == kNone ? kNone : blank - word_start);
    if (word.empty() || word[0] < U'A' || word[0] > U'Z') return false;
    const bool rest_ok = std::all_of(word.begin() + 1, word.end(), [](char32_t c) {
      return (c >= U'a' && c <= U'z') || c == U'\'' || c == U'-';
    });
    if (!rest_ok) return false;
    if (blank == kNone) return true;
    word_start = blank + 1;
  }
}

// Two to six Han characters, or up to 16 with a middle dot (阿依古丽·买买提).
bool is_chinese_name(std::u32string_view t) {
  const bool dotted = t.find_first_of(kNameDots) != kNone;
  if (!((t.size() >= 2 && t.size() <= 6) || (t.size() <= 16 && dotted))) return false;
  const bool chars_ok = std::all_of(t.begin(), t.end(),
                                    [](char32_t c) { return is_han(c) || in_chars(c, kNameDots); });
  return chars_ok && !has_false_name_prefix(t);
}

bool is_person_cell(std::u32string_view t) {
  return is_masked_name(t) || is_latin_name(t) || is_chinese_name(t);
}

constexpr std::u32string_view kCurrencySigns = U"$¥￥";
constexpr std::u32string_view kMoneyChars = U"¥￥$.,，元- 退款赔付";

// Where the amount of a money cell begins (its first digit or currency sign), or nothing when
// the cell is no amount: it needs a digit other than 0, and no character outside digits,
// currency signs, separators and the words 元, 退款, 赔付.
std::optional<std::size_t> money_start(std::u32string_view t) {
  const bool chars_ok = std::all_of(
      t.begin(), t.end(), [](char32_t c) { return is_ascii_digit(c) || in_chars(c, kMoneyChars); });
  const bool nonzero =
      std::any_of(t.begin(), t.end(), [](char32_t c) { return c >= U'1' && c <= U'9'; });
  if (!chars_ok || !nonzero) return std::nullopt;
  const auto first = std::find_if(t.begin(), t.end(), [](char32_t c) {
    return is_ascii_digit(c) || in_chars(c, kCurrencySigns);
  });
  return static_cast<std::size_t>(first - t.begin());
}

// Appends the span of one data cell [begin, end) of a column of kind `column`, when the cell
// passes the column's rule.
void take_cell(std::u32string_view chars, std::size_t begin, std::size_t end, Kind column,
               std::vector<Span>& out) {
  const std::u32string_view cell = chars.substr(begin, end - begin);
  const std::u32string_view t = trim_white(cell);
  const std::size_t lead = static_cast<std::size_t>(t.data() - cell.data());
  const std::size_t m = t.size();
  const auto a = static_cast<std::size_t>(
      std::count_if(t.begin(), t.end(), [](char32_t c) { return is_ascii_alnum(c); }));
  const std::uint64_t start = begin + lead;
  std::optional<Kind> kind;
  std::size_t skip = 0;
  switch (column) {
    case Kind::Person:
      if (is_person_cell(t)) kind = Kind::Person;
      break;
    case Kind::Phone:
      if (a >= 5) kind = a == 11 && t[0] == U'1' ? Kind::Phone : Kind::Landline;
      break;
    case Kind::Email:
      if (contains(t, U"@")) kind = Kind::Email;
      break;
    case Kind::Address:
      if (m >= 4) kind = Kind::Address;
      break;
    case Kind::Money:
      if (const std::optional<std::size_t> at = money_start(t)) {
        kind = Kind::Money;
        skip = *at;
      }
      break;
    case Kind::Ethnicity:
      if (m >= 2 && m <= 6 && t.back() == U'族') kind = Kind::Ethnicity;
      break;
    default:
      if (a >= 5) kind = column;
      break;
  }
  if (kind) out.push_back(Span{start + skip, start + m, *kind, Source::Rule});
}

// ---------------------------------------------------------------------------------------------
// Delimited tables.

struct Cell {
  std::size_t begin = 0;  // character range in the text, not trimmed
  std::size_t end = 0;
  std::size_t size() const { return end - begin; }
};

bool is_table_rule_char(char32_t c) {
  return c == U'|' || c == U'-' || c == U':' || c == U' ' || c == U'\t';
}

// The separator a line without an open table would use: a tab, a bar for a line that begins with
// "|" and holds at least three, a comma for a line with at least three and no full-width comma.
std::optional<char32_t> choose_separator(std::u32string_view line) {
  if (line.find(U'\t') != kNone) return U'\t';
  const auto first = std::find_if_not(line.begin(), line.end(), is_white_space);
  if (first != line.end() && *first == U'|' && std::count(line.begin(), line.end(), U'|') >= 3) {
    return U'|';
  }
  if (std::count(line.begin(), line.end(), U',') >= 3 && line.find(U'，') == kNone) return U',';
  return std::nullopt;
}

// Splits the line [begin, end) of the text at `separator` into `cells` (character ranges of the
// text). With "|" the leading white space and one leading bar are skipped and a blank last cell
// is dropped; with "," double quotes protect commas and a quoted cell loses its quotes.
void split_cells(std::u32string_view chars, std::size_t begin, std::size_t end, char32_t separator,
                 std::vector<Cell>& cells) {
  cells.clear();
  std::size_t pos = begin;
  if (separator == U'|') {
    while (pos < end && is_white_space(chars[pos])) ++pos;
    if (pos < end && chars[pos] == U'|') ++pos;
  }
  const auto push = [&](std::size_t a, std::size_t b) {
    if (separator == U',' && b - a >= 2 && chars[a] == U'"' && chars[b - 1] == U'"') {
      ++a;
      --b;
    }
    cells.push_back(Cell{a, b});
  };
  bool quoted = false;
  std::size_t cell_start = pos;
  for (std::size_t i = pos; i < end; ++i) {
    const char32_t c = chars[i];
    if (separator == U',' && c == U'"') {
      quoted = !quoted;
    } else if (c == separator && !quoted) {
      push(cell_start, i);
      cell_start = i + 1;
    }
  }
  const std::u32string_view last = chars.substr(cell_start, end - cell_start);
  if (separator != U'|' || !trim_white(last).empty()) push(cell_start, end);
}

// A cell of digits and number punctuation only; such a cell never belongs to a header.
bool is_numeric_cell(std::u32string_view cell) {
  const std::u32string_view t = trim_white(cell);
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char32_t c) {
    return is_ascii_digit(c) || c == U'.' || c == U',' || c == U'-' || c == U'，';
  });
}

class DelimitedTables {
 public:
  DelimitedTables(std::u32string_view chars, std::vector<Span>& out) : chars_(chars), out_(out) {}

  void line(std::size_t begin, std::size_t end) {
    const std::u32string_view text = chars_.substr(begin, end - begin);
    const bool open = !columns_.empty();
    std::optional<char32_t> separator;
    if (open) {
      if (text.find(separator_) != kNone) separator = separator_;
    } else {
      separator = choose_separator(text);
    }
    if (separator) {
      split_cells(chars_, begin, end, *separator, cells_);
    } else {
      cells_.clear();
    }

    if (cells_.size() < 2) {
      if (!(header_just_read_ && text.size() <= kLongestGapAfterHeader)) columns_.clear();
      header_just_read_ = false;
      return;
    }
    if (*separator == U'|' && std::all_of(text.begin(), text.end(), is_table_rule_char)) return;

    if (open) {
      data_row();
    } else {
      header_row(*separator);
    }
  }

 private:
  std::u32string_view cell_text(const Cell& cell) const {
    return chars_.substr(cell.begin, cell.size());
  }

  // Opens a table on a header-like line: no numeric cell, no cell over 20 characters and at
  // least one typed cell (two for a comma-separated line).
  void header_row(char32_t separator) {
    kinds_.clear();
    std::size_t typed = 0;
    for (const Cell& cell : cells_) {
      const std::u32string_view text = cell_text(cell);
      if (is_numeric_cell(text) || text.size() > kLongestHeaderCell) return;
      kinds_.push_back(column_header_kind(text));
      if (kinds_.back()) ++typed;
    }
    if (typed == 0 || (separator == U',' && typed < 2)) return;
    columns_ = kinds_;
    separator_ = separator;
    header_just_read_ = true;
  }

  void data_row() {
    const std::size_t n = std::min(cells_.size(), columns_.size());
    for (std::size_t i = 0; i < n; ++i) {
      if (columns_[i]) take_cell(chars_, cells_[i].begin, cells_[i].end, *columns_[i], out_);
    }
    header_just_read_ = false;
  }

  std::u32string_view chars_;
  std::vector<Span>& out_;
  std::vector<std::optional<Kind>> columns_;  // empty: no table is open
  char32_t separator_ = U'\t';
  bool header_just_read_ = false;
  std::vector<Cell> cells_;                 // scratch: the cells of the current line
  std::vector<std::optional<Kind>> kinds_;  // scratch: the kinds of a candidate header
};

// ---------------------------------------------------------------------------------------------
// Rosters with blank-separated fields.

bool is_field_break(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000'; }

// The fields of the line [begin, end): maximal runs of characters other than blank, tab and
// U+3000, as character ranges of the text.
void split_fields(std::u32string_view chars, std::size_t begin, std::size_t end,
                  std::vector<Cell>& fields) {
  fields.clear();
  std::size_t i = begin;
  while (i < end) {
    while (i < end && is_field_break(chars[i])) ++i;
    const std::size_t start = i;
    while (i < end && !is_field_break(chars[i])) ++i;
    if (i > start) fields.push_back(Cell{start, i});
  }
}

// A roster header: three fields or more, at least one heading a person column (their positions
// go to `persons`), and a serial-number field or an identifier header as the first field.
// Every line is asked, so the person columns are looked for only in a line that passes the
// cheaper tests; `persons` is left empty when the line is no header.
bool is_roster_header(std::u32string_view chars, const std::vector<Cell>& fields,
                      std::vector<std::size_t>& persons) {
  persons.clear();
  if (fields.size() < 3) return false;
  const auto text_of = [&](std::size_t f) {
    return chars.substr(fields[f].begin, fields[f].size());
  };
  const bool identifier_first = is_one_of(text_of(0), table_words::kIdentifierHeaders);
  bool serial = false;
  for (std::size_t f = 0; f < fields.size() && !serial && !identifier_first; ++f) {
    serial = is_one_of(text_of(f), table_words::kSerialHeaders);
  }
  if (!serial && !identifier_first) return false;
  for (std::size_t f = 0; f < fields.size(); ++f) {
    if (is_person_column_header(text_of(f))) persons.push_back(f);
  }
  return !persons.empty();
}

bool is_roster_name(std::u32string_view field) {
  return field.size() >= 2 && field.size() <= 5 &&
         std::all_of(field.begin(), field.end(),
                     [](char32_t c) { return is_han(c) || c == U'·'; }) &&
         !has_false_name_prefix(field);
}

// True when the line holds the last character of some serial or identifier header.
bool holds_header_ending(std::u32string_view line) {
  static const std::u32string endings = [] {
    std::u32string last;
    for (const std::u32string_view header : table_words::kSerialHeaders) {
      last.push_back(header.back());
    }
    for (const std::u32string_view header : table_words::kIdentifierHeaders) {
      last.push_back(header.back());
    }
    std::sort(last.begin(), last.end());
    last.erase(std::unique(last.begin(), last.end()), last.end());
    return last;
  }();
  static const char32_t lowest = endings.front();
  return std::any_of(line.begin(), line.end(), [](char32_t c) {
    return c >= lowest && endings.find(c) != std::u32string::npos;
  });
}

class Rosters {
 public:
  Rosters(std::u32string_view chars, std::vector<Span>& out) : chars_(chars), out_(out) {}

  void line(std::size_t begin, std::size_t end) {
    // Before any roster header only a header matters, and a line that holds no last character
    // of a serial or identifier header holds no such header: it is passed over unsplit.
    if (person_columns_.empty() && !holds_header_ending(chars_.substr(begin, end - begin))) return;
    split_fields(chars_, begin, end, fields_);
    if (fields_.empty()) return;

    if (is_roster_header(chars_, fields_, header_persons_)) {
      person_columns_ = header_persons_;
      identifier_first_ = is_one_of(field_text(0), table_words::kIdentifierHeaders);
      return;
    }

    const std::u32string_view first = field_text(0);
    if (person_columns_.empty() || !std::all_of(first.begin(), first.end(), is_ascii_digit)) {
      return;
    }
    if (identifier_first_ && first.size() > 5) {
      out_.push_back(Span{fields_[0].begin, fields_[0].end, Kind::OtherId, Source::Rule});
    }
    for (const std::size_t column : person_columns_) {
      if (column < fields_.size() && is_roster_name(field_text(column))) {
        out_.push_back(
            Span{fields_[column].begin, fields_[column].end, Kind::Person, Source::Rule});
      }
    }
  }

 private:
  std::u32string_view field_text(std::size_t f) const {
    return chars_.substr(fields_[f].begin, fields_[f].size());
  }

  std::u32string_view chars_;
  std::vector<Span>& out_;
  std::vector<std::size_t> person_columns_;  // of the last roster header; empty: none yet
  bool identifier_first_ = false;
  std::vector<Cell> fields_;                 // scratch: the fields of the current line
  std::vector<std::size_t> header_persons_;  // scratch: person columns of the current line
};

}  // namespace

std::optional<Kind> column_header_kind(std::u32string_view header) {
  namespace w = table_words;
  const std::u32string_view h = trim_white(header);
  if (h.empty() || h.size() > kLongestHeaderCell) return std::nullopt;
  if (contains_any(h, w::kIdNumber)) return Kind::IdNumber;
  if (contains_any(h, w::kSocialCard) && !contains_any(h, w::kNotSocialCard)) {
    return Kind::SocialCard;
  }
  if (contains_any(h, w::kFundAccount)) return Kind::OtherId;
  if (contains_any(h, w::kBankCard) && !contains_any(h, w::kNotBankCard)) return Kind::BankCard;
  if (contains_any(h, w::kPhone)) return Kind::Phone;
  if (contains_any(h, w::kEmail)) return Kind::Email;
  if (contains_any(h, w::kAddress)) return Kind::Address;
  if (contains_any(h, w::kOtherId)) return Kind::OtherId;
  if (h == w::kEthnicity) return Kind::Ethnicity;
  if (contains_any(h, w::kMoney) && !contains_any(h, w::kNotMoney)) return Kind::Money;
  if (contains_any(h, w::kPersonLabels) && !contains_any(h, w::kNotPerson)) return Kind::Person;
  return std::nullopt;
}

bool is_person_column_header(std::u32string_view field) {
  // Every field of a roster line is asked, so a field holding none of the labels' first
  // characters is turned away before the labels are searched.
  static const std::u32string first_chars = [] {
    std::u32string firsts;
    for (std::u32string_view label : table_words::kPersonLabels) firsts.push_back(label.front());
    return firsts;
  }();
  static const char32_t lowest_first = *std::min_element(first_chars.begin(), first_chars.end());
  if (field.size() > 10) return false;
  const bool has_first = std::any_of(field.begin(), field.end(), [](char32_t c) {
    return c >= lowest_first && first_chars.find(c) != std::u32string::npos;
  });
  if (!has_first) return false;
  return contains_any(field, table_words::kPersonLabels) && !contains(field, U"身份证") &&
         !contains(field, U"电话");
}

bool is_table_header_line(std::u32string_view line) {
  std::vector<Cell> fields;
  std::vector<std::size_t> persons;
  split_fields(line, 0, line.size(), fields);
  if (is_roster_header(line, fields, persons)) return true;
  if (line.find(U'\t') == kNone) return false;
  split_cells(line, 0, line.size(), U'\t', fields);
  std::size_t typed = 0;
  for (const Cell& cell : fields) {
    const std::u32string_view text = line.substr(cell.begin, cell.size());
    if (is_numeric_cell(text) || text.size() > kLongestHeaderCell) return false;
    if (column_header_kind(text)) ++typed;
  }
  return fields.size() >= 2 && typed >= 2;
}

void detect_table_columns(const TextIndex& index, std::vector<Span>& out) {
  const std::u32string_view chars = index.chars;
  // One walk over the lines feeds both readers; the rosters' spans follow the tables' spans.
  DelimitedTables tables(chars, out);
  std::vector<Span> roster_spans;
  Rosters rosters(chars, roster_spans);
  for_each_line(chars, [&](std::size_t begin, std::size_t end) {
    tables.line(begin, end);
    rosters.line(begin, end);
  });
  out.insert(out.end(), roster_spans.begin(), roster_spans.end());
}

}  // namespace kovra
