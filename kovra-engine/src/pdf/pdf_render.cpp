// Rendering PDF pages, merging character boxes, and the blacked-out copy.

#include "pdf/pdf_render.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "imaging/image_pdf_writer.h"
#include "pdf/messages.h"
#include "pdf/page_frame.h"
#include "pdf/pdfium_binding.h"

namespace kovra {
namespace {

// Turns PDF pages into RGB pictures and assembles an image-only copy whose marked rectangles are
// painted black. A render opens the document from its bytes inside the `with_pdf_library`
// callback, draws one page onto a white bitmap and copies the pixels out, so no library handle
// outlives the callback. The export reads the page sizes first, then renders, blackens and hands
// over one page at a time, and writes the PDF once all pages succeeded. Merging and painting work
// on plain values and need no library call.
constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFF;

// `page` counts from 0 and the message from 1. `pattern` must name the page first and the detail
// second, because `fill` replaces the braces in order.
std::unexpected<Error> page_error(std::string_view pattern, std::uint64_t page,
                                  std::string_view detail) {
  return fail(ErrorKind::Plain, pdf_messages::fill(pattern, {std::to_string(page + 1), detail}));
}

// The sizes of the pages in order, up to the first page that cannot be loaded.
std::vector<PageSize> pdf_page_sizes(const PdfiumApi& api, const PdfDocument& doc) {
  std::vector<PageSize> sizes;
  const int count = api.get_page_count(doc.get());
  for (int index = 0; index < count; ++index) {
    PdfPage page = load_pdf_page(api, doc, index);
    // The export loops over this list, so its length also decides how many pages the copy has.
    if (!page) break;
    sizes.push_back({api.get_page_width(page.get()), api.get_page_height(page.get())});
  }
  return sizes;
}

// The BGRA bitmap as an RGB image, or none when it cannot be read.
std::optional<RgbImage> copy_bitmap(const PdfiumApi& api, pdfium::Bitmap* bitmap) {
  const int width = api.bitmap_get_width(bitmap);
  const int height = api.bitmap_get_height(bitmap);
  const int stride = api.bitmap_get_stride(bitmap);
  const auto* buffer = static_cast<const std::uint8_t*>(api.bitmap_get_buffer(bitmap));
  // The copy loop reads four bytes per pixel, so a row shorter than `width * 4` would be read past
  // its end. A longer row is fine, because each row start is computed from the stride.
  if (buffer == nullptr || width <= 0 || height <= 0 || stride < width * 4 ||
      api.bitmap_get_format(bitmap) != pdfium::kBitmapBgra) {
    return std::nullopt;
  }
  RgbImage image;
  image.width = static_cast<std::uint32_t>(width);
  image.height = static_cast<std::uint32_t>(height);
  // Starting the product in `size_t` keeps it from wrapping in 32 bits.
  image.pixels.resize(std::size_t{image.width} * image.height * 3);
  std::uint8_t* out = image.pixels.data();
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row =
        buffer + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
    for (int x = 0; x < width; ++x, row += 4, out += 3) {
      // The source bytes are blue, green, red, alpha; the first and third swap places and alpha is
      // dropped.
      out[0] = row[2];
      out[1] = row[1];
      out[2] = row[0];
    }
  }
  return image;
}

// A pixel edge: negative values become 0, values past the 32-bit range its largest value.
double clamp_edge(double v) {
  // The callers convert the result to `uint32_t`, which is undefined for a double outside that
  // type's range.
  return std::clamp(v, 0.0, static_cast<double>(std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace

Result<RgbImage> render_pdf_page(std::string_view bytes, std::uint64_t page, float scale) {
  return with_pdf_library([&](const PdfiumApi& api) -> Result<RgbImage> {
    Result<PdfDocument> doc = open_pdf_document(api, bytes);
    if (!doc) return fail(doc.error());
    const int count = api.get_page_count(doc->get());
    // The comparison happens in 64 bits, before the cast to `int` below, so a huge page number is
    // refused instead of wrapping to a valid index. A negative count is treated as no pages.
    if (page >= static_cast<std::uint64_t>(std::max(count, 0))) {
      return page_error(
          pdf_messages::kNoSuchPage, page,
          pdf_messages::fill(pdf_messages::kPageOutOfRange, {std::to_string(std::max(count, 0))}));
    }
    PdfPage loaded = load_pdf_page(api, *doc, static_cast<int>(page));
    if (!loaded) return page_error(pdf_messages::kNoSuchPage, page, pdf_messages::kPageNotLoaded);

    const double width = std::round(double{api.get_page_width(loaded.get())} * scale);
    const double height = std::round(double{api.get_page_height(loaded.get())} * scale);
    // The negated form also refuses NaN, for which every comparison is false. With both sides at
    // least 1, neither can exceed the pixel cap by itself. A 595-point width at scale 0.0005
    // rounds to 0 and is refused.
    if (!(width >= 1 && height >= 1 && width * height <= static_cast<double>(kMaxRenderPixels))) {
      return page_error(pdf_messages::kRenderFailed, page, pdf_messages::kPageTooLarge);
    }
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    PdfBitmap bitmap(api.bitmap_create_ex(w, h, pdfium::kBitmapBgra, nullptr, 0),
                     PdfBitmapCloser{&api});
    if (!bitmap)
      return page_error(pdf_messages::kRenderFailed, page, pdf_messages::kBitmapNotCreated);
    // Page drawing paints over what the bitmap already holds, and alpha is lost in the copy, so
    // the paper colour has to be laid down first.
    api.bitmap_fill_rect(bitmap.get(), 0, 0, w, h, kOpaqueWhite);
    api.render_page_bitmap(bitmap.get(), loaded.get(), 0, 0, w, h, 0, pdfium::kRenderAnnotations);
    // Form fields are drawn by a separate call after the page content, with the same origin and
    // size so that they line up with it.
    if (doc->form() != nullptr) {
      api.ffl_draw(doc->form(), bitmap.get(), loaded.get(), 0, 0, w, h, 0,
                   pdfium::kRenderAnnotations);
    }
    std::optional<RgbImage> image = copy_bitmap(api, bitmap.get());
    if (!image) return fail(ErrorKind::Plain, std::string(pdf_messages::kBitmapUnreadable));
    return std::move(*image);
  });
}

std::vector<CharBox> merge_char_boxes(const std::vector<std::optional<CharBox>>& chars,
                                      const std::vector<TextRange>& ranges) {
  std::vector<CharBox> out;
  for (const auto& [start, range_end] : ranges) {
    const std::size_t end = std::min(range_end, chars.size());
    std::optional<CharBox> current;
    for (std::size_t i = start; i < end; ++i) {
      // A character without a box, such as a blank, neither ends the rectangle nor widens it; the
      // next boxed character is compared with the same rectangle.
      if (!chars[i]) continue;
      const CharBox& c = *chars[i];
      // The distance is measured from the rectangle's right edge in either direction. For a
      // character 12 points high, a gap of 10 joins and one of 24 or more starts a new rectangle.
      // Boxes whose edges merely touch vertically do not overlap.
      const bool joins = current && c.page == current->page &&
                         std::min(c.y1, current->y1) > std::max(c.y0, current->y0) &&
                         std::fabs(c.x0 - current->x1) < 2 * (c.y1 - c.y0);
      if (joins) {
        current->x0 = std::min(current->x0, c.x0);
        current->y0 = std::min(current->y0, c.y0);
        current->x1 = std::max(current->x1, c.x1);
        current->y1 = std::max(current->y1, c.y1);
        continue;
      }
      if (current) out.push_back(*current);
      current = c;
    }
    if (current) out.push_back(*current);
  }
  return out;
}

void paint_black_boxes(RgbImage& image, PageSize size, std::uint64_t page,
                       const std::vector<CharBox>& rects) {
  // The scale comes from the actual picture size, since rendering rounds each side to whole
  // pixels.
  const float sx = static_cast<float>(image.width) / size.width;
  const float sy = static_cast<float>(image.height) / size.height;
  for (const CharBox& r : rects) {
    if (r.page != page) continue;
    // Edges round outwards so that partly covered pixels turn black too. With y from 100 to 112 at
    // 2 pixels per point, the pad is 0.96, the top 198.08 becomes 198 and the bottom 225.92
    // becomes 226.
    const float pad = std::max(0.08f * (r.y1 - r.y0), 0.6f);
    const auto left = static_cast<std::uint32_t>(clamp_edge(double{(r.x0 - pad) * sx}));
    const auto top = static_cast<std::uint32_t>(clamp_edge(double{(r.y0 - pad) * sy}));
    const auto right = static_cast<std::uint32_t>(std::min(
        clamp_edge(std::ceil(double{(r.x1 + pad) * sx})), static_cast<double>(image.width)));
    const auto bottom = static_cast<std::uint32_t>(std::min(
        clamp_edge(std::ceil(double{(r.y1 + pad) * sy})), static_cast<double>(image.height)));
    // Only right and bottom are capped to the picture, so a rectangle wholly outside it ends up
    // empty here and never reaches the row writes.
    if (left >= right || top >= bottom) continue;
    for (std::uint32_t y = top; y < bottom; ++y) {
      std::uint8_t* row = image.pixels.data() + (std::size_t{y} * image.width + left) * 3;
      std::memset(row, 0, std::size_t{right - left} * 3);
    }
  }
}

Result<std::string> export_blacked_out_pdf(std::string_view bytes,
                                           const std::vector<CharBox>& rects, float scale,
                                           const PageHook& page_hook) {
  Result<std::vector<PageSize>> sizes =
      with_pdf_library([&](const PdfiumApi& api) -> Result<std::vector<PageSize>> {
        Result<PdfDocument> doc = open_pdf_document(api, bytes);
        if (!doc) return fail(doc.error());
        return pdf_page_sizes(api, *doc);
      });
  if (!sizes) return fail(sizes.error());
  std::vector<RgbImage> pages;
  pages.reserve(sizes->size());
  for (std::size_t index = 0; index < sizes->size(); ++index) {
    Result<RgbImage> image = render_pdf_page(bytes, index, scale);
    if (!image) return fail(image.error());
    // Blackening comes before the hook, so whatever the hook draws lies on top of the black.
    paint_black_boxes(*image, (*sizes)[index], index, rects);
    if (page_hook) page_hook(*image);
    pages.push_back(std::move(*image));
  }
  // Pages and sizes match by index. All pictures stay in memory until here, about 6 MB for an A4
  // page at scale 2.
  return write_image_pdf(pages, *sizes);
}

}  // namespace kovra
