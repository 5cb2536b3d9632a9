// Pixel rectangles: conversions, overlap and painting.

#include "imaging/pixel_box.h"

#include <algorithm>
#include <cstring>

namespace kovra {

// Turns float coordinates into pixel coordinates, and tests and fills rectangles whose right and
// bottom edges are exclusive.
std::uint32_t to_pixel(float value) {
  if (!(value > 0.0f)) return 0;  // negative or NaN
  // The bound is 2^32, which a float holds exactly; casting a value this large would be undefined.
  if (value >= 4294967296.0f) return UINT32_MAX;
  return static_cast<std::uint32_t>(value);
}

bool boxes_overlap(const PixelBox& a, const PixelBox& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

void paint_black(RgbImage& image, const PixelBox& box) {
  const std::uint32_t x1 = std::min(box.x1, image.width);
  const std::uint32_t y1 = std::min(box.y1, image.height);
  // Returning here also keeps the unsigned subtraction below from wrapping when the box starts
  // beyond the image.
  if (box.x0 >= x1 || box.y0 >= y1) return;
  const std::size_t row_bytes = std::size_t{x1 - box.x0} * 3;
  for (std::uint32_t y = box.y0; y < y1; ++y) {
    std::uint8_t* start = image.pixels.data() + (std::size_t{y} * image.width + box.x0) * 3;
    std::memset(start, 0, row_bytes);
  }
}

}  // namespace kovra
