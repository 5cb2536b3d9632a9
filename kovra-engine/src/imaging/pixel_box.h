// Rectangles in the pixels of a page image, as the seal and QR-code detectors report them, and the
// conversions from float coordinates into them. Plain values; safe from any thread.
#pragma once

#include <cstdint>

#include "kovra/documents.h"

namespace kovra {

// A rectangle of a page image: columns x0 to x1 − 1 and rows y0 to y1 − 1 (x1 and y1 exclusive).
struct PixelBox {
  std::uint32_t x0 = 0;
  std::uint32_t y0 = 0;
  std::uint32_t x1 = 0;
  std::uint32_t y1 = 0;

  friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

// A float coordinate as a pixel coordinate: truncated towards zero, negative values and NaN
// becoming 0, values past the 32-bit range becoming its greatest value.
std::uint32_t to_pixel(float value);

// True when `a` and `b` share at least one pixel; boxes that only touch do not overlap.
bool boxes_overlap(const PixelBox& a, const PixelBox& b);

// Sets every pixel of `box` to black, clipped to the image; an empty box paints nothing.
void paint_black(RgbImage& image, const PixelBox& box);

}  // namespace kovra
