// A PDF's text layer through the PDF library: every character of every page with its box, the
// test of whether the layer is worth using, and the tidied text with one box per character.
//
//   Result<PdfChars> raw = extract_pdf_chars(bytes);
//   if (raw && has_usable_text_layer(*raw)) PdfChars tidy = pdf_text_from_chars(*raw);
//
// Boxes are in the page as it is displayed: points from the top-left corner of the visible area
// (the crop box), after the page's own rotation, the frame in which `render_pdf_page` draws it.
// Pure values; `extract_pdf_chars` holds the library's lock for its whole run, the other two use
// no shared state.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kovra/documents.h"
#include "kovra/error.h"

namespace kovra {

// The most pages a document may have to be read.
inline constexpr std::size_t kMaxPdfPages = 10000;

// What the text layer yields, before and after tidying.
struct PdfChars {
  std::string text;
  // One entry per character (code point) of `text`: its box, or none.
  std::vector<std::optional<CharBox>> chars;
  // One (width, height) per page read, in points, as displayed.
  std::vector<PageSize> page_sizes;
};

// The raw characters of all pages: pages are separated by two line feeds; characters the library
// generated, white space and line feeds have no box; a surrogate pair is one character. A page
// the library cannot load ends the reading silently. Fails with the library's binding and opening
// errors, "第 N 页的文字读不出来：…" when a page's text cannot be loaded, and "这个 PDF 超过 …
// 页，暂不支持" past `kMaxPdfPages`.
Result<PdfChars> extract_pdf_chars(std::string_view bytes);

// True when at least 200 boxed characters, or at least 20 per page, are Han (U+4E00..U+9FFF) or
// ASCII letters and digits.
bool has_usable_text_layer(const PdfChars& raw);

// The tidied text (`tidy_pdf_text`) with each character's box carried over from the character it
// came from; inserted blanks and line feeds have none. `page_sizes` is copied.
PdfChars pdf_text_from_chars(const PdfChars& raw);

}  // namespace kovra
