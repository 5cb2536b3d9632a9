// The text of a recognised page: its lines grouped into rows, each row read from left to right,
// page-number rows dropped, and paragraphs told apart from lines that run on; with a map from
// every character of the text back to the line and character it came from. And the reverse step:
// the pixel box of a range of characters of one line.
//
//   AssembledText page = assemble_ocr_text(lines);   // "今天天气很好。\n"
//   PixelBox box = line_char_range_box(lines[2], 0, 3);  // the first four characters of line 2
//
// Characters are counted in the line's text trimmed of white space at both ends, in the map as in
// `line_char_range_box`. Pure functions over their arguments; safe to call from any thread (the
// page-number pattern is compiled once and shared).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "imaging/pixel_box.h"
#include "kovra/documents.h"

namespace kovra {

// A character of a recognised line: the line's index in the list given to the assembly, and the
// character's index in that line's trimmed text.
struct LineChar {
  std::size_t line = 0;
  std::size_t index = 0;

  friend bool operator==(const LineChar&, const LineChar&) = default;
};

// The text of one page and, for each of its characters (code points), where it came from: none for
// a tab, blank or line feed that the assembly put in.
struct AssembledText {
  std::string text;
  std::vector<std::optional<LineChar>> map;
};

// The page text of `lines` (one page, in any order). Lines whose centres lie within 0.45 of the
// taller height of a row (the last three rows are tried, newest first) join it; each row is read
// by its boxes' left edges with a tab between boxes far apart, a blank between boxes somewhat
// apart or next to ASCII letters and digits, and nothing otherwise. A row that is one box holding
// only a page number is dropped. Rows are joined directly unless one ends a sentence, holds a tab,
// is indented or stops well short of the usual right edge; then a line feed separates them. A page
// with any text ends in a line feed; no lines (or only page numbers) give an empty text.
AssembledText assemble_ocr_text(std::span<const OcrLine> lines);

// The box of characters `first` to `last` (both inclusive, either order) of `line`'s trimmed text:
// from the character centres of `char_xs` when they cover the range (a boundary divides two centres
// in the ratio of the characters' widths, CJK 1 and ASCII or half-width forms 0.55), else
// estimated from those widths over the line's box and widened by 0.55 of its height on each side.
// Always inside the line's box horizontally and of the line's full height; indices past the text
// are clamped to its end.
PixelBox line_char_range_box(const OcrLine& line, std::size_t first, std::size_t last);

}  // namespace kovra
