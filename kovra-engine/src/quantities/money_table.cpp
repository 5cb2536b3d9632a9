// Money columns of tab-separated tables: a header line names money in some columns, and the
// amount-like cells under those columns on the following lines are amounts.

#include <cstdint>
#include <string_view>
#include <vector>

#include "kovra/text.h"
#include "quantities/quantities.h"
#include "quantities/quantity_passes.h"
#include "quantities/quantity_scan.h"
#include "quantities/quantity_words.h"
#include "text/span_words.h"

namespace kovra {
namespace {

// A header cell is short and names money.
constexpr std::size_t kLongestHeaderCell = 16;

// One tab-separated cell: its characters and the index of its first character in the text.
struct Cell {
  std::u32string_view chars;
  std::uint64_t start = 0;
};

// Splits a line (starting at character `line_start` of the text) at every tab.
void split_cells(std::u32string_view line, std::uint64_t line_start, std::vector<Cell>& cells) {
  cells.clear();
  std::size_t from = 0;
  while (true) {
    const std::size_t tab = line.find(U'\t', from);
    const std::size_t to = tab == std::u32string_view::npos ? line.size() : tab;
    cells.push_back(Cell{line.substr(from, to - from), line_start + from});
    if (tab == std::u32string_view::npos) return;
    from = tab + 1;
  }
}

bool is_header_cell(std::u32string_view cell) {
  return cell.size() <= kLongestHeaderCell && span_words::contains_any(cell, MONEY_HEADER_WORDS);
}

// Zero amounts (0, 0.00, 0,000) are not worth hiding.
bool is_zero_amount(std::u32string_view cell) {
  return cell.find_first_not_of(U"0,.") == std::u32string_view::npos;
}

// Reads one line of two or more cells: either it becomes the new header, or its amount cells under
// the header's money columns become Money spans.
void read_table_line(const std::vector<Cell>& cells, std::vector<bool>& header,
                     std::vector<Span>& out) {
  bool has_header_cell = false;
  bool has_amount = false;
  for (const Cell& cell : cells) {
    has_header_cell = has_header_cell || is_header_cell(cell.chars);
    has_amount = has_amount || looks_like_amount(cell.chars);
  }
  if (has_header_cell && !has_amount) {
    header.clear();
    for (const Cell& cell : cells) header.push_back(is_header_cell(cell.chars));
    return;
  }
  for (std::size_t j = 0; j < cells.size() && j < header.size(); ++j) {
    if (!header[j]) continue;
    const std::u32string_view trimmed = trim_white(cells[j].chars);
    if (trimmed.empty() || is_zero_amount(trimmed) || !looks_like_amount(trimmed)) continue;
    const std::uint64_t start = cells[j].start + (trimmed.data() - cells[j].chars.data());
    quantity_scan::add_span(out, start, start + trimmed.size(), Kind::Money);
  }
}

}  // namespace

void detect_money_columns(const TextIndex& index, std::vector<Span>& out) {
  // Only lines with a tab are read as table lines.
  if (index.text.find('\t') == std::string_view::npos) return;
  const std::u32string_view chars = index.chars;
  std::vector<bool> header;  // money flags of the current header line, by column; empty: none
  std::vector<Cell> cells;
  std::uint64_t line_start = 0;
  while (line_start <= chars.size()) {
    const std::size_t feed = chars.find(U'\n', line_start);
    const std::size_t line_end = feed == std::u32string_view::npos ? chars.size() : feed;
    std::u32string_view line = chars.substr(line_start, line_end - line_start);
    // A line that ends in CR LF ends at the CR.
    if (feed != std::u32string_view::npos && line.ends_with(U'\r')) line.remove_suffix(1);

    if (trim_white(line).empty()) {
      header.clear();
    } else if (line.find(U'\t') != std::u32string_view::npos) {
      split_cells(line, line_start, cells);
      read_table_line(cells, header, out);
    }
    if (feed == std::u32string_view::npos) break;
    line_start = feed + 1;
  }
}

bool looks_like_amount(std::u32string_view cell) {
  std::u32string_view rest = trim_white(cell);
  const std::size_t sign_end = rest.find_first_not_of(U"-¥￥");
  if (sign_end == std::u32string_view::npos) return false;
  rest.remove_prefix(sign_end);
  bool has_digit = false;
  for (const char32_t c : rest) {
    if (is_ascii_digit(c)) {
      has_digit = true;
    } else if (!span_words::in_chars(c, U".,，")) {
      return false;
    }
  }
  return has_digit;
}

bool looks_like_amount(std::string_view cell) { return looks_like_amount(decode_utf8(cell)); }

}  // namespace kovra
