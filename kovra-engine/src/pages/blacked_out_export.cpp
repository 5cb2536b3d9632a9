// The blacked-out copy of a document with pages: PDF pages rendered and painted by the PDF side,
// recognised pages painted here on copies of their pictures.

#include "pages/blacked_out_export.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>

#include "base/thread_pool.h"
#include "imaging/image_pdf_writer.h"
#include "imaging/pixel_box.h"
#include "imaging/png_encoder.h"
#include "imaging/qr_codes.h"
#include "imaging/red_seals.h"
#include "kovra/blacked_out_export.h"
#include "ocr/text_assembly.h"
#include "pages/messages.h"
#include "pdf/pdf_render.h"

namespace kovra {
namespace {

// PDF pages are rendered at twice their size in points for the copy.
constexpr float kPdfExportScale = 2.0f;
// Widening an item box to the ink around it, in box heights: the farthest column searched for the
// end of the ink, and how far the box grows when none is found.
constexpr float kInkSearch = 0.6f;
constexpr float kInkFallback = 0.5f;
// The margin all round an item box: the line's height divided by this, at least one pixel.
constexpr std::uint32_t kMarginDivisor = 8;

std::uint32_t saturating_sub(std::uint32_t a, std::uint32_t b) { return a > b ? a - b : 0; }

bool is_ink(const RgbImage& image, std::uint32_t x, std::uint32_t y) {
  const std::uint8_t* p = &image.pixels[(std::size_t{y} * image.width + x) * 3];
  return 30u * p[0] + 59u * p[1] + 11u * p[2] < kInkThreshold;
}

// True when column x has ink in rows [top, bottom); a column outside the picture has none.
bool column_has_ink(const RgbImage& image, std::uint32_t x, std::uint32_t top,
                    std::uint32_t bottom) {
  if (x >= image.width) return false;
  for (std::uint32_t y = top; y < bottom; ++y) {
    if (is_ink(image, x, y)) return true;
  }
  return false;
}

bool well_formed(const RgbImage& image) {
  return image.pixels.size() == std::size_t{image.width} * image.height * 3;
}

std::vector<CharBox> pdf_rectangles(const PdfTextLayer& layer, const std::vector<Span>& spans,
                                    const std::vector<PageBox>& painted) {
  std::vector<TextRange> ranges;
  ranges.reserve(spans.size());
  for (const Span& span : spans) ranges.emplace_back(span.start, span.end);
  std::vector<CharBox> rects = merge_char_boxes(layer.chars, ranges);
  for (const PageBox& box : painted) {
    if (box.page >= layer.page_sizes.size()) continue;
    const PageSize size = layer.page_sizes[box.page];
    rects.push_back({box.page, box.rect[0] * size.width, box.rect[1] * size.height,
                     box.rect[2] * size.width, box.rect[3] * size.height});
  }
  return rects;
}

// Seals and QR codes are blacked out on every finished page.
void black_out_found_marks(RgbImage& page) {
  black_out_seals(page);
  black_out_qr_codes(page);
}

Result<BlackedOutCopy> export_pdf(const PdfTextLayer& layer, const std::vector<Span>& spans,
                                  const std::vector<PageBox>& painted) {
  Result<std::string> bytes = export_blacked_out_pdf(
      layer.bytes, pdf_rectangles(layer, spans, painted), kPdfExportScale, black_out_found_marks);
  if (!bytes) return fail(bytes.error());
  return BlackedOutCopy{std::move(*bytes), "pdf"};
}

Result<BlackedOutCopy> export_recognised(const Document& doc, const std::vector<Span>& spans,
                                         const std::vector<PageBox>& painted) {
  const OcrLayout& layout = *doc.ocr;
  std::vector<RgbImage> pages;
  pages.reserve(layout.pages.size());
  for (const OcrPage& page : layout.pages) pages.push_back(page.image);

  for (const Span& span : spans) {
    for (const OcrRun& run : ocr_runs(layout.char_map, span.start, span.end)) {
      ocr_span_boxes(layout, run, pages);
    }
  }
  for (const PageBox& box : painted) {
    if (box.page < pages.size()) paint_page_box(pages[box.page], box);
  }
  // Each page is searched for seals and QR codes on its own, so the pages are searched side by
  // side; every task changes only its own page.
  std::vector<std::function<void()>> searches;
  searches.reserve(pages.size());
  for (RgbImage& page : pages) searches.emplace_back([&page] { black_out_found_marks(page); });
  ThreadPool(std::min<std::size_t>(pages.size(), std::thread::hardware_concurrency()))
      .run_all(searches);

  if (doc.kind == FileKind::Image) {
    if (pages.empty()) return fail(ErrorKind::Plain, std::string(pages_messages::kNoPages));
    Result<std::string> png = encode_png(pages.front());
    if (!png) return fail(png.error());
    return BlackedOutCopy{std::move(*png), "png"};
  }
  Result<std::string> pdf = write_image_pdf(pages, {});
  if (!pdf) return fail(pdf.error());
  return BlackedOutCopy{std::move(*pdf), "pdf"};
}

}  // namespace

void ocr_span_boxes(const OcrLayout& layout, const OcrRun& run, std::vector<RgbImage>& pages) {
  if (run.page >= layout.pages.size() || run.page >= pages.size()) return;
  const std::vector<OcrLine>& lines = layout.pages[run.page].lines;
  if (run.line >= lines.size()) return;
  RgbImage& image = pages[run.page];
  if (!well_formed(image)) return;
  const std::uint32_t width = image.width;
  const std::uint32_t height = image.height;

  const PixelBox box = line_char_range_box(lines[run.line], run.first, run.last);
  const std::uint32_t top = std::min(box.y0, height);
  const std::uint32_t bottom = std::min(box.y1, height);
  std::uint32_t left = box.x0;
  std::uint32_t right = box.x1;
  if (box.x0 < box.x1 && top < bottom) {
    const auto h = static_cast<float>(bottom - top);
    const std::uint32_t search = to_pixel(std::ceil(kInkSearch * h));
    const std::uint32_t fallback = to_pixel(std::ceil(kInkFallback * h));

    if (column_has_ink(image, box.x0, top, bottom)) {
      bool found = false;
      for (std::uint32_t i = 1; i <= search && !found; ++i) {
        const std::uint32_t x = saturating_sub(box.x0, i);
        if (!column_has_ink(image, x, top, bottom)) {
          left = x;
          found = true;
        }
      }
      if (!found) left = saturating_sub(box.x0, fallback);
    }

    const std::uint32_t last = std::min(saturating_sub(box.x1, 1), saturating_sub(width, 1));
    if (column_has_ink(image, last, top, bottom)) {
      bool found = false;
      for (std::uint32_t i = 1; i <= search && !found; ++i) {
        if (std::uint64_t{last} + i >= width) break;
        if (!column_has_ink(image, last + i, top, bottom)) {
          right = last + i + 1;
          found = true;
        }
      }
      if (!found) {
        right = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(std::uint64_t{box.x1} + fallback, width));
      }
    }
  }

  const std::uint32_t margin =
      std::max<std::uint32_t>(1, saturating_sub(box.y1, box.y0) / kMarginDivisor);
  paint_black(image, PixelBox{saturating_sub(left, margin), saturating_sub(box.y0, margin),
                              static_cast<std::uint32_t>(
                                  std::min<std::uint64_t>(std::uint64_t{right} + margin, width)),
                              static_cast<std::uint32_t>(std::min<std::uint64_t>(
                                  std::uint64_t{box.y1} + margin, height))});
}

void paint_page_box(RgbImage& image, const PageBox& box) {
  if (!well_formed(image)) return;
  const auto width = static_cast<float>(image.width);
  const auto height = static_cast<float>(image.height);
  const std::uint32_t x0 = to_pixel(std::max(0.0f, box.rect[0] * width));
  const std::uint32_t y0 = to_pixel(std::max(0.0f, box.rect[1] * height));
  const std::uint32_t x1 = to_pixel(std::min(std::ceil(box.rect[2] * width), width));
  const std::uint32_t y1 = to_pixel(std::min(std::ceil(box.rect[3] * height), height));
  paint_black(image, PixelBox{x0, y0, x1, y1});
}

Result<BlackedOutCopy> export_blacked_out(const Document& doc, const std::vector<Span>& spans,
                                          const std::vector<PageBox>& painted) {
  if (doc.pdf) return export_pdf(*doc.pdf, spans, painted);
  if (doc.ocr) return export_recognised(doc, spans, painted);
  return fail(ErrorKind::Plain, std::string(pages_messages::kNoBlackedOutCopy));
}

}  // namespace kovra
