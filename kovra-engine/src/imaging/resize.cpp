// The separable triangle filter.

#include "imaging/resize.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kovra {
namespace {

// The weights of one output position: the first source index and one weight per source index.
struct Taps {
  std::size_t first = 0;
  std::vector<float> weights;
};

std::vector<Taps> filter_taps(std::uint32_t in, std::uint32_t out) {
  const double ratio = static_cast<double>(in) / out;
  const double widen = std::max(ratio, 1.0);
  std::vector<Taps> taps(out);
  for (std::uint32_t o = 0; o < out; ++o) {
    const double centre = (o + 0.5) * ratio;
    const auto left = static_cast<std::int64_t>(std::floor(centre - widen));
    const auto right = static_cast<std::int64_t>(std::ceil(centre + widen));
    const std::size_t first = static_cast<std::size_t>(std::clamp<std::int64_t>(left, 0, in - 1));
    const std::size_t last = static_cast<std::size_t>(std::clamp<std::int64_t>(right, 0, in - 1));
    Taps& t = taps[o];
    t.first = first;
    double sum = 0;
    for (std::size_t i = first; i <= last; ++i) {
      const double w = std::max(0.0, 1.0 - std::fabs((i + 0.5 - centre) / widen));
      t.weights.push_back(static_cast<float>(w));
      sum += w;
    }
    if (sum <= 0) {
      // A position between taps of zero weight: the nearest source pixel.
      const std::size_t nearest = std::min<std::size_t>(static_cast<std::size_t>(centre), in - 1);
      t.first = nearest;
      t.weights.assign(1, 1.0f);
    } else {
      for (float& w : t.weights) w = static_cast<float>(w / sum);
    }
  }
  return taps;
}

std::uint8_t to_byte(float v) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

RgbImage resize_triangle(const RgbImage& image, std::uint32_t width, std::uint32_t height) {
  if (image.width == 0 || image.height == 0 || width == 0 || height == 0) return {};
  const std::vector<Taps> across = filter_taps(image.width, width);
  const std::vector<Taps> down = filter_taps(image.height, height);

  // Horizontal pass into floats: image.height rows of `width` pixels.
  std::vector<float> wide(std::size_t{width} * image.height * 3);
  for (std::uint32_t y = 0; y < image.height; ++y) {
    const std::uint8_t* row = image.pixels.data() + std::size_t{y} * image.width * 3;
    float* out = wide.data() + std::size_t{y} * width * 3;
    for (std::uint32_t x = 0; x < width; ++x) {
      const Taps& t = across[x];
      float r = 0, g = 0, b = 0;
      for (std::size_t k = 0; k < t.weights.size(); ++k) {
        const std::uint8_t* p = row + (t.first + k) * 3;
        r += t.weights[k] * p[0];
        g += t.weights[k] * p[1];
        b += t.weights[k] * p[2];
      }
      out[x * 3] = r;
      out[x * 3 + 1] = g;
      out[x * 3 + 2] = b;
    }
  }

  RgbImage result;
  result.width = width;
  result.height = height;
  result.pixels.resize(std::size_t{width} * height * 3);
  for (std::uint32_t y = 0; y < height; ++y) {
    const Taps& t = down[y];
    std::uint8_t* out = result.pixels.data() + std::size_t{y} * width * 3;
    for (std::size_t i = 0; i < std::size_t{width} * 3; ++i) {
      float v = 0;
      for (std::size_t k = 0; k < t.weights.size(); ++k) {
        v += t.weights[k] * wide[(t.first + k) * width * 3 + i];
      }
      out[i] = to_byte(v);
    }
  }
  return result;
}

}  // namespace kovra
