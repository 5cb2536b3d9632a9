// Red seals on page images: red stamps, mostly round, sometimes oval or square, and seals cut by
// the left or right edge of the page. `find_red_seals` boxes them for the review view and
// `black_out_seals` paints them black in blacked-out copies.
//
//   std::vector<PixelBox> seals = find_red_seals(page);   // boxes in pixels of `page`
//   black_out_seals(page);                                 // the same boxes, widened, in black
//
// The search has four stages: 12 × 12 pixel cells holding enough red pixels; connected groups
// of red cells of a seal's size and shape (and narrow strips at the left or right edge); dark
// circles, whole or cut by a side edge, on a copy 400 pixels wide; and finally each box takes in
// the rejected red groups close to it (a seal's text, its broken rim) up to a size limit.
// Pure functions of the image: no settings, no state, no errors; safe from any thread.
#pragma once

#include <vector>

#include "imaging/pixel_box.h"
#include "kovra/documents.h"

namespace kovra {

// The boxes of the red seals of `image`: the red groups accepted as seals in the order they were
// found (row by row from the top), then the circles that overlap none of the boxes before them,
// each box grown over the nearby leftovers. Images under 200 pixels in width or height are not
// searched for circles. Empty for an empty image.
std::vector<PixelBox> find_red_seals(const RgbImage& image);

// Paints `box` black on `image`, widened on all four sides by an eighth of its height (at least
// one pixel) and clipped to the image.
void paint_seal_box(RgbImage& image, const PixelBox& box);

// Paints every box of `find_red_seals(image)` with `paint_seal_box`. A page without seals stays
// unchanged.
void black_out_seals(RgbImage& image);

}  // namespace kovra
