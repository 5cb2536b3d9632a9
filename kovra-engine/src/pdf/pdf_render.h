// Pages of a PDF as pictures: rendering one page, merging character boxes into rectangles, and
// the blacked-out copy of a whole document in which no text of the source survives.
//
//   Result<RgbImage> page = render_pdf_page(bytes, 0, 2.0f);  // an A4 page: 1190 x 1684
//   std::vector<CharBox> boxes = merge_char_boxes(layer.chars, {{start, end}});
//   Result<std::string> pdf = export_blacked_out_pdf(bytes, boxes, 2.0f, [](RgbImage&) {});
//
// Rectangles are `CharBox` values in points of the displayed page (see pdf_text_layer.h).
// `render_pdf_page` holds the library's lock for its whole run; the export holds it only while it
// reads the page sizes and while each page renders, so other PDF work runs between its pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kovra/documents.h"
#include "kovra/error.h"
#include "kovra/pdf_pages.h"

namespace kovra {

// `render_pdf_page` and `kMaxRenderPixels` are in kovra/pdf_pages.h.

// A text range: character indices [first, second) into the text of a `PdfChars`.
using TextRange = std::pair<std::size_t, std::size_t>;

// The rectangles covering each range in turn: boxed characters of one page that overlap
// vertically and are less than twice the character height apart join one rectangle; a rectangle
// never spans two ranges or two pages. Ranges are cut to the end of `chars`.
std::vector<CharBox> merge_char_boxes(const std::vector<std::optional<CharBox>>& chars,
                                      const std::vector<TextRange>& ranges);

// Called with each finished page of an export, which it may change (seals, QR codes).
using PageHook = std::function<void(RgbImage&)>;

// Every page rendered at `scale`, the rectangles of its page painted black (each widened by
// max(0.08 × its height, 0.6) points), handed to `page_hook`, and all pages written as an
// image-only PDF with the source's page sizes. Fails with the first error of opening, rendering
// or writing; nothing partial is answered.
Result<std::string> export_blacked_out_pdf(std::string_view bytes,
                                           const std::vector<CharBox>& rects, float scale,
                                           const PageHook& page_hook);

// Paints the rectangles of page `page` black on `image`, a rendering of a page of `size` points.
void paint_black_boxes(RgbImage& image, PageSize size, std::uint64_t page,
                       const std::vector<CharBox>& rects);

}  // namespace kovra
