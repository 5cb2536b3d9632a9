// Page pictures and the boxes of text ranges on them.

#include "kovra/page_views.h"

#include <algorithm>

#include "imaging/jpeg_encoder.h"
#include "imaging/resize.h"
#include "pages/messages.h"
#include "pdf/messages.h"
#include "pdf/pdf_render.h"

namespace kovra {
namespace {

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
    const float scale = static_cast<float>(width) / sizes[page].width;
    Result<RgbImage> image = render_pdf_page(doc.pdf->bytes, page, scale);
    if (!image) return fail(image.error());
    return encode_jpeg(*image);
  }
  if (doc.ocr) {
    if (page >= doc.ocr->pages.size()) return no_such_page(page);
    const RgbImage& image = doc.ocr->pages[page].image;
    if (image.width > width && width > 0) {
      const auto height =
          static_cast<std::uint32_t>(std::uint64_t{width} * image.height / image.width);
      return encode_jpeg(resize_triangle(image, width, std::max<std::uint32_t>(height, 1)));
    }
    return encode_jpeg(image);
  }
  return fail(ErrorKind::Plain, std::string(pages_messages::kNoPages));
}

std::vector<PageBox> span_boxes_for_ranges(const Document& doc, std::uint64_t start,
                                           std::uint64_t end) {
  std::vector<PageBox> out;
  if (!doc.pdf || start >= end) return out;
  const std::vector<PageSize>& sizes = doc.pdf->page_sizes;
  for (const CharBox& box : merge_char_boxes(doc.pdf->chars, {{start, end}})) {
    if (box.page >= sizes.size()) continue;
    const PageSize size = sizes[box.page];
    out.push_back(
        {box.page,
         {box.x0 / size.width, box.y0 / size.height, box.x1 / size.width, box.y1 / size.height}});
  }
  return out;
}

std::vector<OcrRun> ocr_runs(const std::vector<std::optional<OcrCharRef>>& char_map,
                             std::size_t start, std::size_t end) {
  std::vector<OcrRun> runs;
  std::optional<OcrRun> open;
  for (std::size_t i = start; i < std::min(end, char_map.size()); ++i) {
    if (!char_map[i]) continue;
    const OcrCharRef& c = *char_map[i];
    if (open && open->page == c.page && open->line == c.line && c.index == open->last + 1) {
      open->last = c.index;
      continue;
    }
    if (open) runs.push_back(*open);
    open = OcrRun{c.page, c.line, c.index, c.index};
  }
  if (open) runs.push_back(*open);
  return runs;
}

}  // namespace kovra
