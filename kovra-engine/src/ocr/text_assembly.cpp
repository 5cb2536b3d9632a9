// Recognised lines into page text: rows, gaps within a row, paragraphs between rows; and the boxes
// of character ranges within one line. Rows and gaps compare positions in 32-bit floats; the boxes
// of character ranges are worked out exactly in twentieths of a character, so that a box edge that
// falls on a whole pixel is not pushed to the next one by rounding.

#include "ocr/text_assembly.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "kovra/text.h"
#include "pdf/pdf_text_tidy.h"

namespace kovra {
namespace {

// How far apart (in row heights) two centres may lie and still share a row; and the gap between
// two boxes of a row (in row heights) beyond which a tab, or a blank, separates them.
constexpr float kSameRow = 0.45f;
constexpr float kTabGap = 0.45f;
constexpr float kBlankGap = 0.2f;
// How many of the newest rows a line is compared with.
constexpr std::size_t kRowsLookedBack = 3;

std::u32string line_chars(const std::string& text) {
  return utf8_valid(text) ? decode_utf8(text) : decode_utf8(utf8_repair(text));
}

float centre(const OcrLine& line) {
  return (static_cast<float>(line.y0) + static_cast<float>(line.y1)) * 0.5f;
}

float height(const OcrLine& line) {
  return static_cast<float>(line.y1) - static_cast<float>(line.y0);
}

// Lines of one row, by their index in the input.
struct RowLines {
  std::vector<std::size_t> lines;
};

bool fits_row(std::span<const OcrLine> all, const RowLines& row, const OcrLine& line) {
  float sum = 0;
  float tallest = std::numeric_limits<float>::lowest();
  for (std::size_t i : row.lines) {
    sum += centre(all[i]);
    tallest = std::max(tallest, height(all[i]));
  }
  const float mean = sum / static_cast<float>(row.lines.size());
  return std::fabs(centre(line) - mean) < kSameRow * std::max(tallest, height(line));
}

std::vector<RowLines> group_rows(std::span<const OcrLine> lines) {
  std::vector<std::size_t> order(lines.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  auto key = [&](std::size_t i) { return (lines[i].y0 + lines[i].y1) / 2; };  // 32-bit sum
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
  std::vector<RowLines> rows;
  for (std::size_t i : order) {
    bool placed = false;
    for (std::size_t back = 0; back < std::min(kRowsLookedBack, rows.size()) && !placed; ++back) {
      RowLines& row = rows[rows.size() - 1 - back];
      if (fits_row(lines, row, lines[i])) {
        row.lines.push_back(i);
        placed = true;
      }
    }
    if (!placed) rows.push_back({{i}});
  }
  return rows;
}

// A row as text, with its edges and height in pixels.
struct Row {
  std::u32string text;
  std::vector<std::optional<LineChar>> map;
  std::uint32_t left = 0;
  std::uint32_t right = 0;
  std::int64_t height = 1;
};

void append_inserted(Row& row, char32_t c) {
  row.text.push_back(c);
  row.map.push_back(std::nullopt);
}

Row build_row(std::span<const OcrLine> lines, std::vector<std::size_t> members) {
  std::stable_sort(members.begin(), members.end(),
                   [&](std::size_t a, std::size_t b) { return lines[a].x0 < lines[b].x0; });
  Row row;
  std::int64_t tallest = 0;
  for (std::size_t i : members) {
    tallest = std::max(tallest, std::int64_t{lines[i].y1} - std::int64_t{lines[i].y0});
  }
  row.height = tallest == 0 ? 1 : tallest;
  const auto h = static_cast<float>(row.height);
  for (std::size_t k = 0; k < members.size(); ++k) {
    const OcrLine& line = lines[members[k]];
    const std::u32string chars = line_chars(line.text);
    const std::u32string_view trimmed = trim_white(std::u32string_view(chars));
    if (k > 0) {
      const float gap = static_cast<float>(line.x0) - static_cast<float>(lines[members[k - 1]].x1);
      const bool row_ends_alnum = !row.text.empty() && is_ascii_alnum(row.text.back());
      const bool line_starts_alnum = !trimmed.empty() && is_ascii_alnum(trimmed.front());
      if (gap > kTabGap * h) {
        append_inserted(row, U'\t');
      } else if (gap > kBlankGap * h || row_ends_alnum || line_starts_alnum) {
        append_inserted(row, U' ');
      }
    }
    for (std::size_t c = 0; c < trimmed.size(); ++c) {
      row.text.push_back(trimmed[c]);
      row.map.push_back(LineChar{members[k], c});
    }
  }
  row.left = lines[members.front()].x0;
  row.right = lines[members.back()].x1;
  return row;
}

bool holds_tab(const Row& row) { return row.text.find(U'\t') != std::u32string::npos; }

// Whether a line feed ends `row` before `next`, with p10 and p90 the usual left and right edges.
bool paragraph_ends(const Row& row, const Row& next, std::int64_t p10, std::int64_t p90) {
  const char32_t last = row.text.empty() ? U'。' : row.text.back();
  return ends_sentence(last) || holds_tab(row) || holds_tab(next) ||
         std::int64_t{next.left} > p10 + row.height ||
         std::int64_t{row.right} + 3 * row.height < p90;
}

// Character widths in twentieths of a CJK character: ASCII and the half-width forms are 0.55 wide.
// Whole numbers keep the boxes exact, so a boundary that falls on a pixel edge stays on it.
constexpr std::int64_t kWideUnits = 20;
constexpr std::int64_t kNarrowUnits = 11;
// An estimated box is widened on each side by 0.55 of the line's height, in twentieths.
constexpr std::int64_t kWideningUnits = 11;

std::int64_t width_units(char32_t c) {
  return c < 0x80 || (c >= 0xFF61 && c <= 0xFFDC) ? kNarrowUnits : kWideUnits;
}

std::int64_t width_units_at(const std::u32string& chars, std::size_t i) {
  return i < chars.size() ? width_units(chars[i]) : kWideUnits;
}

// The position dividing the centres of characters i and i + 1 in the ratio of their widths.
double boundary(const std::vector<float>& xs, const std::u32string& chars, std::size_t i) {
  const auto a = static_cast<double>(width_units_at(chars, i));
  const auto b = static_cast<double>(width_units_at(chars, i + 1));
  return xs[i] + (static_cast<double>(xs[i + 1]) - xs[i]) * a / (a + b);
}

std::int64_t floor_div(__int128 num, __int128 den) {
  __int128 q = num / den;
  if ((num % den != 0) && ((num < 0) != (den < 0))) --q;
  return static_cast<std::int64_t>(q);
}

std::int64_t ceil_div(__int128 num, __int128 den) { return -floor_div(-num, den); }

std::uint32_t to_pixel(std::int64_t x) {
  return static_cast<std::uint32_t>(
      std::clamp<std::int64_t>(x, 0, std::numeric_limits<std::uint32_t>::max()));
}

std::uint32_t to_pixel(double x) {
  if (!(x > 0)) return 0;
  if (x >= 4294967295.0) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(x);
}

}  // namespace

AssembledText assemble_ocr_text(std::span<const OcrLine> lines) {
  std::vector<Row> rows;
  for (const RowLines& members : group_rows(lines)) {
    if (members.lines.size() == 1 &&
        is_page_number_line(line_chars(lines[members.lines.front()].text))) {
      continue;
    }
    rows.push_back(build_row(lines, members.lines));
  }
  AssembledText out;
  if (rows.empty()) return out;

  std::vector<std::int64_t> lefts, rights;
  for (const Row& row : rows) {
    lefts.push_back(row.left);
    rights.push_back(row.right);
  }
  std::sort(lefts.begin(), lefts.end());
  std::sort(rights.begin(), rights.end());
  const std::int64_t p10 = lefts[rows.size() / 10];
  const std::int64_t p90 = rights[9 * rows.size() / 10];

  std::u32string text;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    text += rows[r].text;
    out.map.insert(out.map.end(), rows[r].map.begin(), rows[r].map.end());
    const bool last = r + 1 == rows.size();
    if (last || paragraph_ends(rows[r], rows[r + 1], p10, p90)) {
      text.push_back(U'\n');
      out.map.push_back(std::nullopt);
    }
  }
  out.text = to_utf8(text);
  return out;
}

PixelBox line_char_range_box(const OcrLine& line, std::size_t first, std::size_t last) {
  if (first > last) std::swap(first, last);
  const std::u32string chars = line_chars(line.text);
  const std::u32string_view trimmed = trim_white(std::u32string_view(chars));
  std::size_t lead = 0;
  while (lead < chars.size() && is_white_space(chars[lead])) ++lead;

  const std::vector<float>& xs = line.char_xs;
  if (!xs.empty() && last < xs.size() && last + lead < xs.size()) {
    const std::size_t i = first + lead;
    const std::size_t j = last + lead;
    const double x0 = line.x0;
    const double x1 = line.x1;
    const double left = i == 0 ? x0 : boundary(xs, chars, i - 1);
    const double right = j + 1 >= xs.size() ? x1 : boundary(xs, chars, j);
    return {to_pixel(std::floor(std::max(left, x0))), line.y0,
            to_pixel(std::ceil(std::min(right, x1))), line.y1};
  }

  // The share of the line's width before the range (before / total) and through its end (through /
  // total), widened by 0.55 of the height on each side: in twentieths, exactly.
  std::int64_t total = 0, before = 0, through = 0;
  for (std::size_t c = 0; c < trimmed.size(); ++c) {
    const std::int64_t w = width_units(trimmed[c]);
    total += w;
    if (c < first) before += w;
    if (c <= last) through += w;
  }
  total = std::max<std::int64_t>(total, 1);  // an empty text: no share, only the widening
  const std::int64_t x0 = line.x0;
  const std::int64_t x1 = line.x1;
  const std::int64_t height = line.y1 < line.y0 ? 0 : std::int64_t{line.y1} - line.y0;
  const __int128 den = __int128{kWideUnits} * total;
  const __int128 widening = __int128{kWideningUnits} * height * total;
  const std::int64_t left =
      x0 + floor_div(__int128{kWideUnits} * (x1 - x0) * before - widening, den);
  const std::int64_t right =
      x0 + ceil_div(__int128{kWideUnits} * (x1 - x0) * through + widening, den);
  return {to_pixel(std::max(left, x0)), line.y0, to_pixel(std::min(right, x1)), line.y1};
}

}  // namespace kovra
