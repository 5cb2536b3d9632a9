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

// One source row filtered across into `width` pixels of floats.
void filter_row(const std::uint8_t* row, const std::vector<Taps>& across, float* out) {
  for (std::size_t x = 0; x < across.size(); ++x) {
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

// The source rows filtered across, kept only while an output row may still need them: a ring of
// as many rows as the longest vertical filter, each slot holding the row whose index it names.
class FilteredRows {
 public:
  FilteredRows(const RgbImage& image, const std::vector<Taps>& across, std::size_t slots)
      : image_(image),
        across_(across),
        stride_(across.size() * 3),
        rows_(slots * stride_),
        held_(slots, kNone) {}

  const float* row(std::size_t index) {
    const std::size_t slot = index % held_.size();
    float* out = rows_.data() + slot * stride_;
    if (held_[slot] != index) {
      filter_row(image_.pixels.data() + index * image_.width * 3, across_, out);
      held_[slot] = index;
    }
    return out;
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  const RgbImage& image_;
  const std::vector<Taps>& across_;
  std::size_t stride_;
  std::vector<float> rows_;
  std::vector<std::size_t> held_;
};

}  // namespace

RgbImage resize_triangle(const RgbImage& image, std::uint32_t width, std::uint32_t height) {
  if (image.width == 0 || image.height == 0 || width == 0 || height == 0) return {};
  const std::vector<Taps> across = filter_taps(image.width, width);
  const std::vector<Taps> down = filter_taps(image.height, height);
  std::size_t longest = 1;
  for (const Taps& t : down) longest = std::max(longest, t.weights.size());
  // The rows one output row reads are consecutive and no more than the ring holds, so none of
  // them pushes out another.
  FilteredRows filtered(image, across, longest);

  RgbImage result;
  result.width = width;
  result.height = height;
  result.pixels.resize(std::size_t{width} * height * 3);
  // Down each column, a whole row at a time: every output value sums its taps in order.
  const std::size_t stride = std::size_t{width} * 3;
  std::vector<float> sum(stride);
  for (std::uint32_t y = 0; y < height; ++y) {
    const Taps& t = down[y];
    std::fill(sum.begin(), sum.end(), 0.0f);
    for (std::size_t k = 0; k < t.weights.size(); ++k) {
      const float weight = t.weights[k];
      const float* in = filtered.row(t.first + k);
      for (std::size_t i = 0; i < stride; ++i) sum[i] += weight * in[i];
    }
    std::uint8_t* out = result.pixels.data() + std::size_t{y} * stride;
    for (std::size_t i = 0; i < stride; ++i) out[i] = to_byte(sum[i]);
  }
  return result;
}

}  // namespace kovra
