// Mapping the page's own coordinates into the displayed frame.

#include "pdf/page_frame.h"

#include <algorithm>
#include <utility>

namespace kovra {
namespace {

// A point of the page's own coordinates in the displayed frame.
std::pair<float, float> map_point(const PageFrame& f, float x, float y) {
  const pdfium::Rect& v = f.visible;
  switch (f.quarter_turns) {
    case 1:
      return {y - v.bottom, x - v.left};
    case 2:
      return {v.right - x, y - v.bottom};
    case 3:
      return {v.top - y, v.right - x};
    default:
      return {x - v.left, v.top - y};
  }
}

}  // namespace

PageFrame page_frame(const PdfiumApi& api, pdfium::Page* page) {
  PageFrame frame;
  frame.size = {api.get_page_width(page), api.get_page_height(page)};
  frame.quarter_turns = ((api.get_page_rotation(page) % 4) + 4) % 4;
  pdfium::Rect box{};
  if (api.get_page_bounding_box(page, &box) != 0) {
    frame.visible = {std::min(box.left, box.right), std::max(box.top, box.bottom),
                     std::max(box.left, box.right), std::min(box.top, box.bottom)};
  } else {
    // Without a box, the frame of an unrotated page whose origin is its corner.
    const bool turned = frame.quarter_turns % 2 == 1;
    const float w = turned ? frame.size.height : frame.size.width;
    const float h = turned ? frame.size.width : frame.size.height;
    frame.visible = {0, h, w, 0};
  }
  return frame;
}

CharBox to_displayed(const PageFrame& frame, const pdfium::Rect& r, std::uint64_t page) {
  const auto [ax, ay] = map_point(frame, r.left, r.top);
  const auto [bx, by] = map_point(frame, r.right, r.bottom);
  return CharBox{page, std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
}

}  // namespace kovra
