// Resizing RGB images with a separable triangle (bilinear) filter, the one resize of the
// application: page previews, seals, QR codes and recognition use it. When shrinking, the filter
// widens with the ratio, so every source pixel contributes. Stateless; safe from any thread.
#pragma once

#include <cstdint>

#include "kovra/documents.h"

namespace kovra {

// `image` resized to `width` × `height` (each at least 1). An empty image answers an empty image.
RgbImage resize_triangle(const RgbImage& image, std::uint32_t width, std::uint32_t height);

}  // namespace kovra
