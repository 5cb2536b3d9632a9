// Tidying the text taken out of a PDF: page-number lines dropped, letter-spaced Chinese closed up,
// lines joined into paragraphs unless something marks a real line break.
//
//   TidiedText t = tidy_pdf_text("第一行\n第二行\n");  // t.text == "第一行第二行\n"
//
// `tidy_pdf_text` keeps, for every character of its result, the index of the input character it
// came from, so that character boxes follow the text; `tidy_plain_pdf_text` does the same work on
// plain text. Pure functions over their arguments; the patterns they use are compiled once and
// shared, so every function is safe to call from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovra {

// How the gap after a line is filled when lines are joined.
enum class LineJoin : std::uint8_t {
  LineFeed = 0,  // the line break stays
  Direct = 1,    // the lines are joined directly
  Blank = 2,     // the lines are joined with one blank
};

struct TidiedText {
  std::string text;
  // One entry per character of `text`: the index of the input character it came from (counting
  // characters of the whole input, line feeds included), or none for an inserted blank or line
  // feed.
  std::vector<std::optional<std::size_t>> sources;
};

// The tidied text of `text` (valid UTF-8) with the source of each character. Empty when no line
// stays; otherwise it ends with a line feed.
TidiedText tidy_pdf_text(std::string_view text);

// The same tidying for plain text (lines split at line feeds, one trailing carriage return
// removed from each line).
std::string tidy_plain_pdf_text(std::string_view text);

// The line closed up when it is letter-spaced Chinese (at least 4 Han characters, and twice the
// number of Han-blank-Han triples at least that many); otherwise an unchanged copy.
std::u32string collapse_spaced_cjk(std::u32string_view line);

// One decision for the gap after each line but the last.
std::vector<LineJoin> line_join_decisions(const std::vector<std::u32string>& lines);

// The decision for the gap between `before` and `after`, given the typical line width.
LineJoin join_decision(std::u32string_view before, std::u32string_view after,
                       std::size_t typical_width);

// True when the whole line is only a page number: "第 3 页", "第2页 共10页", "- 12 -", "3/9",
// "Page 4 of 9", with any white space around it.
bool is_page_number_line(std::u32string_view line);

// True for the marks that end a sentence or a clause: 。！？；：… and ! ? ; :
bool ends_sentence(char32_t c);

// True when the line looks like a table row or columns.
bool looks_columnar(std::u32string_view line);

// The line's width in character cells: wide characters count twice.
std::size_t display_width(std::u32string_view line);

}  // namespace kovra
