// The ring search of the seal detector: round seal outlines found as circles of dark pixels on a
// copy of the page 400 pixels wide, whole or cut by the left or right edge of the page. A seal
// printed in a dark or faded ink that the colour test misses is still found by its rim.
// Pure function of the image; safe from any thread.
#pragma once

#include <vector>

#include "imaging/pixel_box.h"
#include "kovra/documents.h"

namespace kovra {

// The boxes of the rings of `image`, in pixels of `image`: the whole rings by falling score, then
// the rings cut by a side edge by falling score; a ring too close to a better one of its kind is
// left out. Each box is the ring's square widened by 12 % of its radius and 3 pixels of the copy.
// Empty when the image is under 200 pixels wide or high.
std::vector<PixelBox> find_seal_rings(const RgbImage& image);

}  // namespace kovra
