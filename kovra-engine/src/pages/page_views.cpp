// Page pictures and the boxes of text ranges on them.

#include "kovra/page_views.h"

#include <algorithm>

#include "imaging/jpeg_encoder.h"
#include "imaging/qr_codes.h"
#include "imaging/red_seals.h"
#include "imaging/resize.h"
#include "ocr/text_assembly.h"
#include "pages/messages.h"
#include "pdf/messages.h"
#include "pdf/pdf_render.h"

namespace kovra {
namespace {

// Serves a document's pages as JPEG pictures and places text ranges, seals and QR codes on them as
// boxes in fractions of the page's width and height. Functions that take a document use its PDF
// part first and turn to its recognised pictures only when there is no PDF; with neither, they
// give an empty list or an error. A text range on recognised pages is first cut into runs within
// one line, and each run then becomes one box. The automatic boxes come from detectors that share
// a single picture of the page.
std::unexpected<Error> no_such_page(std::uint64_t page) {
  return fail(ErrorKind::Plain,
              pdf_messages::fill(pages_messages::kNoSuchPage, {std::to_string(page + 1)}));
}

}  // namespace

std::vector<PageSize> page_sizes(const Document& doc) {
  if (doc.pdf) return doc.pdf->page_sizes;
  std::vector<PageSize> sizes;
  if (doc.ocr) {
    for (const OcrPage& page : doc.ocr->pages) {
      // A recognised page's size is its picture's size in pixels, pushed in page order so that an
      // entry's index is the page index.
      sizes.push_back(
          {static_cast<float>(page.image.width), static_cast<float>(page.image.height)});
    }
  }
  return sizes;
}

Result<std::string> page_image_jpeg(const Document& doc, std::uint64_t page, std::uint32_t width) {
  if (doc.pdf) {
    const std::vector<PageSize>& sizes = doc.pdf->page_sizes;
    if (page >= sizes.size()) return no_such_page(page);
    // The scale makes the picture come out `width` pixels wide: 1190 for a page 595 wide gives
    // 2.0.
    const float scale = static_cast<float>(width) / sizes[page].width;
    Result<RgbImage> image = render_pdf_page(doc.pdf->bytes, page, scale);
    if (!image) return fail(image.error());
    return encode_jpeg(*image);
  }
  if (doc.ocr) {
    if (page >= doc.ocr->pages.size()) return no_such_page(page);
    const RgbImage& image = doc.ocr->pages[page].image;
    // Recognised pictures are only ever shrunk; one that is already narrow enough, or a `width` of
    // 0, gives the picture at its own size.
    if (image.width > width && width > 0) {
      // The product is taken in 64 bits because it can pass 32. A 2480 × 3508 picture at width 800
      // gets height 800 × 3508 / 2480 = 1131, rounded down.
      const auto height =
          static_cast<std::uint32_t>(std::uint64_t{width} * image.height / image.width);
      // A very flat picture would round to height 0, as 5000 × 3 does at width 800, so at least
      // one row is kept.
      return encode_jpeg(resize_triangle(image, width, std::max<std::uint32_t>(height, 1)));
    }
    return encode_jpeg(image);
  }
  return fail(ErrorKind::Plain, std::string(pages_messages::kNoPages));
}

// The range is half-open, so an empty or reversed one gives no boxes.
std::vector<PageBox> span_boxes_for_ranges(const Document& doc, std::uint64_t start,
                                           std::uint64_t end) {
  std::vector<PageBox> out;
  if (start >= end) return out;
  if (doc.pdf) {
    const std::vector<PageSize>& sizes = doc.pdf->page_sizes;
    for (const CharBox& box : merge_char_boxes(doc.pdf->chars, {{start, end}})) {
      // Without a page size there is nothing to divide by, so such a box is dropped.
      if (box.page >= sizes.size()) continue;
      const PageSize size = sizes[box.page];
      out.push_back(
          {box.page,
           {box.x0 / size.width, box.y0 / size.height, box.x1 / size.width, box.y1 / size.height}});
    }
    return out;
  }
  if (doc.ocr) {
    for (const OcrRun& run : ocr_runs(doc.ocr->char_map, start, end)) {
      if (std::optional<PageBox> box = ocr_range_box(*doc.ocr, run)) out.push_back(*box);
    }
  }
  return out;
}

// Walks the characters once, stretching the open run while they follow each other and closing it
// when they don't. Both ends of a run are inclusive: indexes 3, 4, 5 on one line become first 3,
// last 5.
std::vector<OcrRun> ocr_runs(const std::vector<std::optional<OcrCharRef>>& char_map,
                             std::size_t start, std::size_t end) {
  std::vector<OcrRun> runs;
  std::optional<OcrRun> open;
  for (std::size_t i = start; i < std::min(end, char_map.size()); ++i) {
    // A position without a recognised character doesn't close the open run, so indexes 4 and 5
    // still join across it.
    if (!char_map[i]) continue;
    const OcrCharRef& c = *char_map[i];
    if (open && open->page == c.page && open->line == c.line && c.index == open->last + 1) {
      open->last = c.index;
      continue;
    }
    if (open) runs.push_back(*open);
    open = OcrRun{c.page, c.line, c.index, c.index};
  }
  // The loop pushes a run only when the next one opens, so the last is still pending here.
  if (open) runs.push_back(*open);
  return runs;
}

std::optional<PageBox> ocr_range_box(const OcrLayout& layout, const OcrRun& run) {
  if (run.page >= layout.pages.size()) return std::nullopt;
  const OcrPage& page = layout.pages[run.page];
  if (run.line >= page.lines.size()) return std::nullopt;
  const PixelBox box = line_char_range_box(page.lines[run.line], run.first, run.last);
  const auto width = static_cast<float>(page.image.width);
  const auto height = static_cast<float>(page.image.height);
  return PageBox{run.page,
                 {static_cast<float>(box.x0) / width, static_cast<float>(box.y0) / height,
                  static_cast<float>(box.x1) / width, static_cast<float>(box.y1) / height}};
}

// The automatic boxes: the seal and QR-code detectors run on one page picture.

namespace {

// Affects only how much detail the detectors see: their boxes are divided by the rendered
// picture's own size, so the fractions don't depend on this scale.
constexpr float kAutoBoxRenderScale = 2.0f;

// The picture of page `page` that the detectors search.
Result<RgbImage> auto_box_picture(const Document& doc, std::uint64_t page) {
  if (doc.pdf) return render_pdf_page(doc.pdf->bytes, page, kAutoBoxRenderScale);
  if (doc.ocr) {
    if (page >= doc.ocr->pages.size()) return no_such_page(page);
    return doc.ocr->pages[page].image;
  }
  return fail(ErrorKind::Plain, std::string(pages_messages::kNoPages));
}

void append_auto_boxes(std::vector<AutoBox>& out, std::string_view label,
                       const std::vector<PixelBox>& boxes, const RgbImage& picture) {
  const auto w = static_cast<float>(picture.width);
  const auto h = static_cast<float>(picture.height);
  for (const PixelBox& b : boxes) {
    out.push_back({std::string(label),
                   {static_cast<float>(b.x0) / w, static_cast<float>(b.y0) / h,
                    static_cast<float>(b.x1) / w, static_cast<float>(b.y1) / h}});
  }
}

}  // namespace

// Seals come before QR codes in the result; a page that gives no picture passes its error on
// instead of an empty list.
Result<std::vector<AutoBox>> auto_boxes_for_page(const Document& doc, std::uint64_t page) {
  Result<RgbImage> picture = auto_box_picture(doc, page);
  if (!picture) return fail(picture.error());
  std::vector<AutoBox> out;
  append_auto_boxes(out, pages_messages::kSealLabel, find_red_seals(*picture), *picture);
  append_auto_boxes(out, pages_messages::kQrCodeLabel, find_qr_codes(*picture), *picture);
  return out;
}

}  // namespace kovra
