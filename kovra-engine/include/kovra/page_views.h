// kovra/page_views.h: the pages of an open document as the review view shows them.
//
// A document has pages when it carries a PDF text layer (`Document::pdf`) or a recognition layout
// (`Document::ocr`); the PDF layer is looked at first. Pages travel to the page as JPEG pictures
// and the places of found items as `PageBox` rectangles in fractions of the page's size.
//
//   Result<std::string> jpeg = page_image_jpeg(doc, 0, 1190);   // a 595-point page at scale 2
//   std::vector<PageBox> boxes = span_boxes_for_ranges(doc, start, end);
//   Result<std::vector<AutoBox>> found = auto_boxes_for_page(doc, 0);  // seals, then QR codes
//
// None of these functions changes the `Document`; they may run on several threads at once (the
// PDF library serialises its own calls).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kovra/documents.h"
#include "kovra/error.h"

namespace kovra {

// A rectangle on one page: the left, top, right and bottom edges as fractions of the page's width
// (x) and height (y), from the top-left corner.
struct PageBox {
  std::uint64_t page = 0;
  std::array<float, 4> rect{};

  friend bool operator==(const PageBox&, const PageBox&) = default;
};

// A box the system found by itself on a page: a red seal (label "印章") or a QR code (label
// "二维码"), with its rectangle as in `PageBox`. It belongs to the page that was asked for.
struct AutoBox {
  std::string label;
  std::array<float, 4> rect{};

  friend bool operator==(const AutoBox&, const AutoBox&) = default;
};

// Where a run of recognised characters lies: page and line of the layout, and the first and last
// character of the line (both inclusive).
struct OcrRun {
  std::size_t page = 0;
  std::size_t line = 0;
  std::size_t first = 0;
  std::size_t last = 0;

  friend bool operator==(const OcrRun&, const OcrRun&) = default;
};

// The size of every page in page order: a PDF text layer's page sizes in points, else a recognised
// document's page pictures in pixels, else none. Never fails.
std::vector<PageSize> page_sizes(const Document& doc);

// The JPEG (quality 85) of page `page` (from 0) about `width` pixels wide. A PDF page is rendered
// at width ÷ its width in points; a recognised page is shrunk to `width` when it is wider (the
// height in proportion, truncated) and never enlarged. Fails with "没有第 N 页" (N = page + 1) past
// the last page, "这个文件没有页面" for a document without pages, and the rendering or encoding
// error.
Result<std::string> page_image_jpeg(const Document& doc, std::uint64_t page, std::uint32_t width);

// The rectangles covering characters [start, end) of the document text: with a PDF text layer,
// the merged character boxes of the range divided by their page's size; else, with a recognition
// layout, one rectangle per run of recognised characters (`ocr_runs`, `ocr_range_box`), so a range
// over a line break gives one rectangle per line. Empty when nothing can be placed (no pages, a
// range of blanks or inserted characters only, start at or past end). Never fails.
std::vector<PageBox> span_boxes_for_ranges(const Document& doc, std::uint64_t start,
                                           std::uint64_t end);

// The runs of recognised characters [start, end) of `char_map` in text order: characters of one
// page and line with consecutive indices form one run; entries of none are skipped without
// breaking a run. The end is cut to the map's length.
std::vector<OcrRun> ocr_runs(const std::vector<std::optional<OcrCharRef>>& char_map,
                             std::size_t start, std::size_t end);

// The rectangle of one run of recognised characters: the characters' pixel box within their line
// (as wide as the recognised characters, as high as the line, no margin), divided by the size of
// the page picture. None when the run names a page or line the layout does not have.
std::optional<PageBox> ocr_range_box(const OcrLayout& layout, const OcrRun& run);

// The automatic boxes of page `page` (from 0): the red seals, then the QR codes, found on the PDF
// page rendered at scale 2 or on the recognised page's picture, each rectangle in fractions of
// the searched picture's size (so independent of the rendering scale). Fails with "没有第 N 页"
// past the last recognised page, the rendering error of a PDF page (a page past the last one
// included), and "这个文件没有页面" for a document without pages.
Result<std::vector<AutoBox>> auto_boxes_for_page(const Document& doc, std::uint64_t page);

}  // namespace kovra
