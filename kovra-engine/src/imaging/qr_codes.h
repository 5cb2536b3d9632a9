// QR codes on page images: `find_qr_codes` boxes them for the review view and
// `black_out_qr_codes` paints them black in blacked-out copies. Codes are only located.
//
//   std::vector<PixelBox> codes = find_qr_codes(page);   // boxes in pixels of `page`
//   black_out_qr_codes(page);
//
// The page is searched on a copy whose longer side is at most 1600 pixels, as a grey image that
// the detector (zxing-cpp) binarises by itself; the grids it finds are scaled back to the page,
// grids over a mostly blank area are dropped, and every box gets a margin of 8 % of its longer
// side (at least 4 pixels). Pure functions of the image: no settings, no state, no errors; safe
// from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "imaging/pixel_box.h"
#include "kovra/documents.h"

namespace kovra {

// The grey image the detector searches: one byte per pixel, (30R + 59G + 11B) div 100.
struct QrGreyImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> grey;  // width * height bytes, rows from the top
};

// One code grid the detector located: its four corners in pixels of the image it searched.
struct QrGrid {
  struct Corner {
    int x = 0;
    int y = 0;
  };
  std::array<Corner, 4> corners{};
};

// The grey image of `scaled`, which is `width` × `height` pixels.
QrGreyImage prepare_qr_image(std::uint32_t width, std::uint32_t height, const RgbImage& scaled);

// The QR-code grids of `image`, in the detector's order; grids whose contents cannot be read are
// located all the same. Empty when there are none or the detector fails.
std::vector<QrGrid> detect_qr_grids(const QrGreyImage& image);

// The box on `page` of a grid found on a copy `scale` times smaller: the corners' bounds widened
// by the margin, cut at 0 and at the page's right and bottom edges. None when the grid's bounds
// span more than 8 pixels both ways and more than 15 % of their rows are nearly blank (under 2 %
// dark pixels) on the page.
std::optional<PixelBox> qr_grid_box(const QrGrid& grid, float scale, const RgbImage& page);

// The boxes of the QR codes of `image`, in the detector's order. Empty for an empty image.
std::vector<PixelBox> find_qr_codes(const RgbImage& image);

// Paints every box of `find_qr_codes(image)` black (the boxes carry their margin already). A
// page without QR codes stays unchanged.
void black_out_qr_codes(RgbImage& image);

}  // namespace kovra
