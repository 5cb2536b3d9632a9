// Straightening a page before its lines are detected: the tilt of the text lines is estimated by a
// projection-profile search over the dark pixels of a reduced copy of the page, and the page is
// rotated back by it. Angles are degrees as 32-bit floats; a positive angle means lines that fall
// towards the right (y grows downwards). Stateless; safe from any thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "kovra/documents.h"

namespace kovra {

// Whether recognition rotates a page whose lines `ocr_deskew` found tilted by `angle`: when the
// tilt is at least 0.15 degrees either way; smaller tilts are read as they are.
bool ocr_should_rotate(float angle);

// A dark pixel of the reduced page, relative to the reduced page's centre.
struct DarkPoint {
  float x = 0;
  float y = 0;
};

// The size the tilt is searched at: the page scaled so that its longer side is at most 1000
// pixels (scale in 32-bit floats, sides truncated); pages at most 1000 pixels keep their size.
struct DeskewSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};
DeskewSize ocr_deskew_size(std::uint32_t width, std::uint32_t height);

// The tilt of the text lines of `image` in degrees, searched from -5 to 5 in steps of 0.2 and then
// 0.02 around the best; 0 when the reduced page has fewer than 200 dark pixels (R + G + B < 384)
// or no angle scores strictly better than 0.
float ocr_deskew(const RgbImage& image);

// The sharpness of the row profile of `points` (of a reduced page of `width` × `height`) at
// `angle`: the sum of squared differences of 2 × (width + height) bins from their mean.
double ocr_deskew_score(std::span<const DarkPoint> points, std::uint32_t width,
                        std::uint32_t height, float angle);

// A copy of `image` of the same size, rotated so that lines tilted by `angle` become horizontal:
// bilinear samples of the source, white where the rotation uncovers the corners.
RgbImage ocr_rotate(const RgbImage& image, float angle);

}  // namespace kovra
