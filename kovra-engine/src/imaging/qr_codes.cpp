// QR codes: the grey copy handed to zxing-cpp and the boxes made of the grids it locates.

#include "imaging/qr_codes.h"

#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <exception>

#include "imaging/resize.h"

namespace kovra {
namespace {

constexpr float kLongestSearched = 1600.0f;  // the detector's copy is at most this long
constexpr std::uint32_t kLeastTested = 8;    // grids this small skip the blank-row test
constexpr std::uint32_t kDarkBelow = 12800;  // 30R + 59G + 11B of a dark pixel
constexpr float kMarginShare = 0.08f;
constexpr float kLeastMargin = 4.0f;

std::uint32_t weighted(const std::uint8_t* p) { return 30u * p[0] + 59u * p[1] + 11u * p[2]; }

// True when more than 15 % of the rows of the box hold fewer than 2 % dark pixels: a grid that
// the detector fitted over an empty area.
bool mostly_blank(const RgbImage& page, const PixelBox& box) {
  const std::uint32_t width = box.x1 - box.x0;
  std::uint64_t blank_rows = 0;
  for (std::uint32_t y = box.y0; y < box.y1; ++y) {
    const std::uint8_t* row = page.pixels.data() + std::size_t{y} * page.width * 3;
    std::uint64_t dark = 0;
    for (std::uint32_t x = box.x0; x < box.x1; ++x) dark += weighted(row + x * 3) < kDarkBelow;
    blank_rows += 50 * dark < width;
  }
  return 100 * blank_rows > 15 * std::uint64_t{box.y1 - box.y0};
}

}  // namespace

QrGreyImage prepare_qr_image(std::uint32_t width, std::uint32_t height, const RgbImage& scaled) {
  QrGreyImage out{width, height, std::vector<std::uint8_t>(std::size_t{width} * height)};
  for (std::size_t i = 0; i < out.grey.size(); ++i) {
    out.grey[i] = static_cast<std::uint8_t>(weighted(scaled.pixels.data() + i * 3) / 100);
  }
  return out;
}

std::vector<QrGrid> detect_qr_grids(const QrGreyImage& image) {
  std::vector<QrGrid> grids;
  if (image.width == 0 || image.height == 0) return grids;
  try {
    const ZXing::ImageView view(image.grey.data(), static_cast<int>(image.width),
                                static_cast<int>(image.height), ZXing::ImageFormat::Lum);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    // A grid is wanted even when its contents cannot be read.
    hints.setReturnErrors(true);
    for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) {
      if (result.format() != ZXing::BarcodeFormat::QRCode) continue;
      QrGrid grid;
      for (std::size_t k = 0; k < 4; ++k) {
        grid.corners[k] = {result.position()[k].x, result.position()[k].y};
      }
      grids.push_back(grid);
    }
  } catch (const std::exception&) {
    // The detector failed on this image: it holds no code that can be located.
    grids.clear();
  }
  return grids;
}

std::optional<PixelBox> qr_grid_box(const QrGrid& grid, float scale, const RgbImage& page) {
  float min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  for (std::size_t k = 0; k < grid.corners.size(); ++k) {
    const float x = static_cast<float>(grid.corners[k].x) * scale;
    const float y = static_cast<float>(grid.corners[k].y) * scale;
    min_x = k == 0 ? x : std::min(min_x, x);
    min_y = k == 0 ? y : std::min(min_y, y);
    max_x = k == 0 ? x : std::max(max_x, x);
    max_y = k == 0 ? y : std::max(max_y, y);
  }
  const PixelBox bounds{to_pixel(std::max(0.0f, min_x)), to_pixel(std::max(0.0f, min_y)),
                        std::min(to_pixel(max_x), page.width),
                        std::min(to_pixel(max_y), page.height)};
  if (std::uint64_t{bounds.x1} > std::uint64_t{bounds.x0} + kLeastTested &&
      std::uint64_t{bounds.y1} > std::uint64_t{bounds.y0} + kLeastTested &&
      mostly_blank(page, bounds)) {
    return std::nullopt;
  }
  const float margin =
      std::max(kLeastMargin, kMarginShare * std::max(max_x - min_x, max_y - min_y));
  return PixelBox{to_pixel(min_x - margin), to_pixel(min_y - margin),
                  std::min(to_pixel(max_x + margin), page.width),
                  std::min(to_pixel(max_y + margin), page.height)};
}

std::vector<PixelBox> find_qr_codes(const RgbImage& image) {
  std::vector<PixelBox> boxes;
  if (image.width == 0 || image.height == 0) return boxes;
  const float scale =
      std::max(1.0f, static_cast<float>(std::max(image.width, image.height)) / kLongestSearched);
  const std::uint32_t width = to_pixel(static_cast<float>(image.width) / scale);
  const std::uint32_t height = to_pixel(static_cast<float>(image.height) / scale);
  if (width == 0 || height == 0) return boxes;
  QrGreyImage grey;
  if (width == image.width && height == image.height) {
    grey = prepare_qr_image(width, height, image);  // a small page is searched as it is
  } else {
    grey = prepare_qr_image(width, height, resize_triangle(image, width, height));
  }
  for (const QrGrid& grid : detect_qr_grids(grey)) {
    if (std::optional<PixelBox> box = qr_grid_box(grid, scale, image)) boxes.push_back(*box);
  }
  return boxes;
}

void black_out_qr_codes(RgbImage& image) {
  for (const PixelBox& box : find_qr_codes(image)) paint_black(image, box);
}

}  // namespace kovra
