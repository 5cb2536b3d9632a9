/*
 * Estimates the tilt of a page's text lines and undoes it by resampling. `ocr_deskew` shrinks the
 * page if needed, collects its dark pixels once as offsets from the centre, and tries angles on
 * that list, keeping the one `ocr_deskew_score` rates highest. `ocr_rotate` takes that angle with
 * its sign unchanged and can be given the full-size page, since scaling both sides alike leaves a
 * tilt as it is.
 */
#include "ocr/deskew.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "imaging/resize.h"

namespace kovra {

namespace {

// π / 180 as the 32-bit float the search uses.
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kLongestSearchSide = 1000.0f;
constexpr std::size_t kMinDarkPoints = 200;
constexpr unsigned kDarkSum = 384;  // R + G + B below this is ink
constexpr float kSmallestRotation = 0.15f;

std::vector<DarkPoint> dark_points(const RgbImage& image) {
  std::vector<DarkPoint> points;
  const float half_width = static_cast<float>(image.width) * 0.5f;
  const float half_height = static_cast<float>(image.height) * 0.5f;
  const std::uint8_t* pixel = image.pixels.data();
  for (std::uint32_t y = 0; y < image.height; ++y) {
    for (std::uint32_t x = 0; x < image.width; ++x, pixel += 3) {
      const unsigned sum = unsigned{pixel[0]} + pixel[1] + pixel[2];
      if (sum < kDarkSum) {
        points.push_back({static_cast<float>(x) - half_width, static_cast<float>(y) - half_height});
      }
    }
  }
  return points;
}

std::uint8_t channel(float value) {
  const float rounded = std::round(value);  // halves away from zero
  return static_cast<std::uint8_t>(std::clamp(rounded, 0.0f, 255.0f));
}

}  // namespace

bool ocr_should_rotate(float angle) { return std::abs(angle) >= kSmallestRotation; }

DeskewSize ocr_deskew_size(std::uint32_t width, std::uint32_t height) {
  const float longest = static_cast<float>(std::max(width, height));
  const float scale = std::min(kLongestSearchSide / longest, 1.0f);
  // Truncation can leave a side of 0: 4000 × 2 is scaled by 0.25 to 1000 × 0, which `ocr_deskew`
  // answers with no tilt.
  return {static_cast<std::uint32_t>(static_cast<float>(width) * scale),
          static_cast<std::uint32_t>(static_cast<float>(height) * scale)};
}

double ocr_deskew_score(std::span<const DarkPoint> points, std::uint32_t width,
                        std::uint32_t height, float angle) {
  const float radians = angle * kRadiansPerDegree;
  const float sn = std::sin(radians);
  const float cs = std::cos(radians);
  const std::size_t bin_count = 2 * (std::size_t{width} + height);
  std::vector<double> bins(bin_count, 0.0);
  const float middle = static_cast<float>(bin_count) * 0.5f;
  for (const DarkPoint& point : points) {
    // Pixels along a line falling at `angle` share one value of y·cos − x·sin, so at the right
    // angle they gather in few bins. `middle` equals width + height, more than the offset of a
    // pixel on the page, which keeps the index positive.
    const float e = point.y * cs - point.x * sn + middle;
    const std::size_t index = e > 0.0f ? static_cast<std::size_t>(e) : 0;
    if (index < bin_count) bins[index] += 1.0;
  }
  if (bin_count == 0) return 0.0;
  double total = 0.0;
  for (double bin : bins) total += bin;
  const double mean = total / static_cast<double>(bin_count);
  double score = 0.0;
  // Squaring rewards concentration: four points in one of four bins score 9 + 1 + 1 + 1 = 12,
  // spread evenly they score 0.
  for (double bin : bins) score += (bin - mean) * (bin - mean);
  return score;
}

float ocr_deskew(const RgbImage& image) {
  if (image.width == 0 || image.height == 0) return 0.0f;
  const DeskewSize size = ocr_deskew_size(image.width, image.height);
  if (size.width == 0 || size.height == 0) return 0.0f;
  const std::vector<DarkPoint> points =
      size.width == image.width && size.height == image.height
          ? dark_points(image)
          : dark_points(resize_triangle(image, size.width, size.height));
  if (points.size() < kMinDarkPoints) return 0.0f;

  // Angle 0 sets the mark to beat, so a tie with it leaves the page unturned.
  double best = ocr_deskew_score(points, size.width, size.height, 0.0f);
  float coarse = 0.0f;
  for (int i = -25; i <= 25; ++i) {
    const float trial = static_cast<float>(i) * 0.2f;
    const double score = ocr_deskew_score(points, size.width, size.height, trial);
    if (score > best) {
      best = score;
      coarse = trial;
    }
  }
  float result = coarse;
  // `best` carries over from the coarse pass: a coarse 1.4 is refined from 1.2 to 1.6 and stays if
  // nothing beats it.
  for (int j = -10; j <= 10; ++j) {
    const float trial = static_cast<float>(j) * 0.02f + coarse;
    const double score = ocr_deskew_score(points, size.width, size.height, trial);
    if (score > best) {
      best = score;
      result = trial;
    }
  }
  return result;
}

RgbImage ocr_rotate(const RgbImage& image, float angle) {
  RgbImage rotated;
  rotated.width = image.width;
  rotated.height = image.height;
  rotated.pixels.assign(image.pixels.size(), 255);
  const float radians = angle * kRadiansPerDegree;
  const float sn = std::sin(radians);
  const float cs = std::cos(radians);
  const float w = static_cast<float>(image.width);
  const float h = static_cast<float>(image.height);
  const std::size_t stride = std::size_t{image.width} * 3;
  for (std::uint32_t y = 0; y < image.height; ++y) {
    const float dy = static_cast<float>(y) - h * 0.5f;
    std::uint8_t* out = rotated.pixels.data() + y * stride;
    for (std::uint32_t x = 0; x < image.width; ++x, out += 3) {
      const float dx = static_cast<float>(x) - w * 0.5f;
      // Works backwards from each output pixel to its source position, so the rotation leaves no
      // holes; at a positive angle an output row reads a source path that falls to the right.
      const float sx = cs * dx - sn * dy + w * 0.5f;
      const float sy = sn * dx + cs * dy + h * 0.5f;
      // The four samples need a neighbour to the right and one below, hence the limits one short
      // of each side; other positions keep the white fill.
      if (!(sx >= 0.0f && sx < w - 1.0f && sy >= 0.0f && sy < h - 1.0f)) continue;
      const auto x0 = static_cast<std::size_t>(sx);
      const auto y0 = static_cast<std::size_t>(sy);
      const float fx = sx - static_cast<float>(x0);
      const float fy = sy - static_cast<float>(y0);
      const std::uint8_t* top = image.pixels.data() + y0 * stride + x0 * 3;
      const std::uint8_t* bottom = top + stride;
      for (int c = 0; c < 3; ++c) {
        // The weights add up to 1: fx = 0.25 and fy = 0.5 give each left sample 0.375 and each
        // right one 0.125.
        const float value = static_cast<float>(top[c]) * (1 - fx) * (1 - fy) +
                            static_cast<float>(bottom[c]) * (1 - fx) * fy +
                            static_cast<float>(top[3 + c]) * fx * (1 - fy) +
                            static_cast<float>(bottom[3 + c]) * fx * fy;
        out[c] = channel(value);
      }
    }
  }
  return rotated;
}

}  // namespace kovra
