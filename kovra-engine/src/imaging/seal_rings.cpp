// The ring search: circles sampled in 72 directions on a thickened map of dark pixels.

#include "imaging/seal_rings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "imaging/resize.h"

namespace kovra {
namespace {

constexpr std::uint32_t kCopyWidth = 400;
constexpr std::uint32_t kLeastSide = 200;  // smaller pages are not searched for rings
constexpr int kDirections = 72;
constexpr int kScatter = 29;  // prime to kDirections: j × kScatter mod 72 visits every sample once
constexpr int kLeastRadius = 22;
constexpr int kGreatestRadius = 62;
constexpr int kOuterDistance = 6;          // the outer circle lies this far outside the ring
constexpr float kInnerFactor = 0.55f;      // the inner circle's radius as a share of the ring's
constexpr float kRingLeast = 0.82f;        // share of dark samples on the ring
constexpr float kOuterMost = 0.35f;        // ... at most outside it
constexpr float kInnerMost = 0.75f;        // ... at most inside it (a filled disc is no ring)
constexpr float kEdgeSamplesLeast = 0.3f;  // share of an edge ring's samples inside the copy
constexpr float kEdgeSamplesMost = 0.95f;
constexpr std::uint32_t kDarkBelow = 15000;  // 30R + 59G + 11B of a dark pixel
constexpr float kBoxFactor = 1.12f;
constexpr float kBoxExtra = 3.0f;

// Rounds to the nearest integer, halves away from zero (exact for the magnitudes of the copy).
int round_half_away(float v) {
  int i = static_cast<int>(v);
  const float rest = v - static_cast<float>(i);
  if (rest >= 0.5f) ++i;
  if (rest <= -0.5f) --i;
  return i;
}

// The 72 sample offsets of a circle of one radius: cos aₖ × ρ and sin aₖ × ρ with
// aₖ = k × 6.2831855 ÷ 72. A sample lies at round(offset + centre); when an offset is far from a
// half, that is its nearest integer plus the centre, which spares the float work, and for a
// circle wholly inside the copy one fixed step from the centre's index in the map. Offsets close
// to a half are added and rounded as floats, as the sum may round either way.
class CirclePattern {
 public:
  // `largest` bounds the coordinates of every centre the pattern is used with.
  CirclePattern(float radius, float largest) {
    // Adding a centre rounds the offset's fraction by at most this much.
    const float slack = std::nextafter(largest + 2 * radius, INFINITY) - (largest + 2 * radius);
    // The samples are visited in a scattered order (only their count matters): a circle over
    // lines of text then meets a gap between lines early and is given up sooner.
    for (int j = 0; j < kDirections; ++j) {
      const int k = j * kScatter % kDirections;
      const float angle = static_cast<float>(k) * 6.2831855f / static_cast<float>(kDirections);
      Offset& o = offsets_[k];
      o.dx = std::cos(angle) * radius;
      o.dy = std::sin(angle) * radius;
      o.nx = round_half_away(o.dx);
      o.ny = round_half_away(o.dy);
      o.plain = far_from_half(o.dx, slack) && far_from_half(o.dy, slack);
      if (o.plain) {
        steps_.push_back(o.ny * static_cast<int>(kCopyWidth) + o.nx);
      } else {
        tricky_.push_back(k);
      }
      reach_ = std::max({reach_, std::abs(o.nx) + 1, std::abs(o.ny) + 1});
    }
  }

  // No sample lies farther than this from the centre in either direction.
  int reach() const { return reach_; }
  // The map index steps from the centre of the samples far from a half.
  const std::vector<int>& steps() const { return steps_; }
  // The other samples, to be placed with `sample`.
  const std::vector<int>& tricky() const { return tricky_; }

  // The sample k of the circle around (cx, cy).
  void sample(int k, int cx, int cy, int& px, int& py) const {
    const Offset& o = offsets_[k];
    if (o.plain) {
      px = cx + o.nx;
      py = cy + o.ny;
    } else {
      px = round_half_away(o.dx + static_cast<float>(cx));
      py = round_half_away(o.dy + static_cast<float>(cy));
    }
  }

 private:
  struct Offset {
    float dx = 0;
    float dy = 0;
    int nx = 0;
    int ny = 0;
    bool plain = false;
  };

  // True when `v` plus any centre rounds to the same integer as `v` alone plus that centre.
  static bool far_from_half(float v, float slack) {
    return std::fabs(v - std::floor(v) - 0.5f) > 2 * slack;
  }

  std::array<Offset, kDirections> offsets_{};
  std::vector<int> steps_;
  std::vector<int> tricky_;
  int reach_ = 0;
};

// The circles the search samples: every ring radius, the outer circles and the inner ones.
struct Patterns {
  std::vector<CirclePattern> ring;   // radius kLeastRadius + i
  std::vector<CirclePattern> outer;  // radius kLeastRadius + i + kOuterDistance
  std::vector<CirclePattern> inner;  // radius kInnerFactor × (kLeastRadius + i)

  // `height` is the copy's height: centres lie within it, or at most the greatest radius to the
  // left or right of the copy.
  explicit Patterns(int height) {
    const auto largest =
        static_cast<float>(std::max(height, static_cast<int>(kCopyWidth) + kGreatestRadius));
    for (int r = kLeastRadius; r <= kGreatestRadius; ++r) {
      ring.emplace_back(static_cast<float>(r), largest);
      outer.emplace_back(static_cast<float>(r + kOuterDistance), largest);
      inner.emplace_back(kInnerFactor * static_cast<float>(r), largest);
    }
  }
};

struct Circle {
  int hits = 0;
  int samples = 0;  // samples that fell inside the copy
  float ratio() const {
    return samples == 0 ? 0.0f : static_cast<float>(hits) / static_cast<float>(samples);
  }
};

struct Candidate {
  float score = 0;
  int x = 0;
  int y = 0;
  int r = 0;
};

// The dark pixels of the copy, each also marking its four neighbours.
class ThickMap {
 public:
  explicit ThickMap(const RgbImage& copy) : width_(copy.width), height_(copy.height) {
    const std::size_t count = std::size_t{width_} * height_;
    std::vector<std::uint8_t> dark(count);
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t* p = copy.pixels.data() + i * 3;
      dark[i] = 30u * p[0] + 59u * p[1] + 11u * p[2] < kDarkBelow;
    }
    thick_ = dark;
    for (std::uint32_t y = 1; y + 1 < height_; ++y) {
      for (std::uint32_t x = 1; x + 1 < width_; ++x) {
        const std::size_t i = std::size_t{y} * width_ + x;
        if (!dark[i]) continue;
        thick_[i - 1] = thick_[i + 1] = thick_[i - width_] = thick_[i + width_] = 1;
      }
    }
  }

  int height() const { return static_cast<int>(height_); }

  Circle circle(const CirclePattern& pattern, int cx, int cy) const {
    Circle c;
    if (inside(pattern, cx, cy)) {
      const std::uint8_t* centre = at(cx, cy);
      for (int step : pattern.steps()) c.hits += centre[step];
      for (int k : pattern.tricky()) {
        int px = 0, py = 0;
        pattern.sample(k, cx, cy, px, py);
        c.hits += *at(px, py);
      }
      c.samples = kDirections;
      return c;
    }
    for (int k = 0; k < kDirections; ++k) {
      int px = 0, py = 0;
      pattern.sample(k, cx, cy, px, py);
      if (px < 0 || px >= static_cast<int>(width_) || py < 0 || py >= static_cast<int>(height_)) {
        continue;
      }
      ++c.samples;
      c.hits += thick_[static_cast<std::size_t>(py) * width_ + static_cast<std::size_t>(px)];
    }
    return c;
  }

  // The circle around (cx, cy), or none as soon as more than `most_misses` of its samples
  // inside the copy are not dark: a circle that cannot be a ring is given up early, which keeps
  // the search over blank paper and text cheap.
  std::optional<Circle> ring_circle(const CirclePattern& pattern, int cx, int cy,
                                    int most_misses) const {
    Circle c;
    int misses_left = most_misses;
    if (inside(pattern, cx, cy)) {
      const std::uint8_t* centre = at(cx, cy);
      for (int step : pattern.steps()) {
        if (!centre[step] && --misses_left < 0) return std::nullopt;
      }
      for (int k : pattern.tricky()) {
        int px = 0, py = 0;
        pattern.sample(k, cx, cy, px, py);
        if (!*at(px, py) && --misses_left < 0) return std::nullopt;
      }
      c.samples = kDirections;
    } else {
      for (int k = 0; k < kDirections; ++k) {
        int px = 0, py = 0;
        pattern.sample(k, cx, cy, px, py);
        if (px < 0 || px >= static_cast<int>(width_) || py < 0 || py >= static_cast<int>(height_)) {
          continue;
        }
        ++c.samples;
        if (!*at(px, py) && --misses_left < 0) return std::nullopt;
      }
    }
    c.hits = c.samples - (most_misses - misses_left);
    return c;
  }

 private:
  bool inside(const CirclePattern& pattern, int cx, int cy) const {
    const int reach = pattern.reach();
    return cx >= reach && cy >= reach && cx + reach < static_cast<int>(width_) &&
           cy + reach < static_cast<int>(height_);
  }

  const std::uint8_t* at(int x, int y) const {
    return thick_.data() + static_cast<std::size_t>(y) * width_ + static_cast<std::size_t>(x);
  }

  std::uint32_t width_;
  std::uint32_t height_;
  std::vector<std::uint8_t> thick_;
};

// The outer and inner tests shared by both kinds of ring: the score, or none when the circle
// outside is too dark or the one inside is (a filled disc).
std::optional<float> ring_score(const ThickMap& map, const Patterns& patterns, float ring, int r,
                                int cx, int cy) {
  const std::size_t i = static_cast<std::size_t>(r - kLeastRadius);
  const float outer = map.circle(patterns.outer[i], cx, cy).ratio();
  if (outer > kOuterMost) return std::nullopt;
  const Circle inner = map.circle(patterns.inner[i], cx, cy);
  if (inner.samples > 0 && inner.ratio() > kInnerMost) return std::nullopt;
  return ring - outer;
}

// The most samples of a circle with `samples` samples inside the copy that may miss while the
// circle still makes a ring.
int most_misses(int samples) {
  int hits = 0;
  while (hits < samples && static_cast<float>(hits) / static_cast<float>(samples) < kRingLeast) {
    ++hits;
  }
  return samples - hits;
}

std::vector<Candidate> whole_rings(const ThickMap& map, const Patterns& patterns) {
  // A whole ring lies inside the copy: all its samples count.
  const int misses = most_misses(kDirections);
  std::vector<Candidate> found;
  const int h = map.height();
  const int rows = h <= 44 ? 0 : (h - 44 + 1) / 2;
  for (int row = 0; row < rows; ++row) {
    const int cy = 22 + 2 * row;
    for (int cx = 22; cx <= 376; cx += 2) {
      for (int r = kLeastRadius; r <= kGreatestRadius; ++r) {
        if (cy + r >= h || r > std::min(cx, cy) || cx + r > static_cast<int>(kCopyWidth) - 1) {
          break;
        }
        const CirclePattern& pattern = patterns.ring[static_cast<std::size_t>(r - kLeastRadius)];
        const std::optional<Circle> ring = map.ring_circle(pattern, cx, cy, misses);
        if (!ring || ring->samples == 0 || ring->ratio() < kRingLeast) continue;
        if (std::optional<float> score = ring_score(map, patterns, ring->ratio(), r, cx, cy)) {
          found.push_back({*score, cx, cy, r});
        }
      }
    }
  }
  return found;
}

std::vector<Candidate> edge_rings(const ThickMap& map, const Patterns& patterns) {
  std::vector<Candidate> found;
  const int h = map.height();
  const int w = static_cast<int>(kCopyWidth);
  // An edge ring has between 30 % and 95 % of its samples inside the copy.
  int misses = 0;
  for (int n = 0; n <= kDirections; ++n) {
    const float share = static_cast<float>(n) / static_cast<float>(kDirections);
    if (share >= kEdgeSamplesLeast && share <= kEdgeSamplesMost) {
      misses = std::max(misses, most_misses(n));
    }
  }
  for (int r = kLeastRadius; r <= kGreatestRadius; ++r) {
    const int b = 4 * r / 5;
    const CirclePattern& pattern = patterns.ring[static_cast<std::size_t>(r - kLeastRadius)];
    for (int y = r; y < h - r; y += 2) {
      auto try_centre = [&](int x) {
        const std::optional<Circle> ring = map.ring_circle(pattern, x, y, misses);
        if (!ring) return;
        const float share = static_cast<float>(ring->samples) / static_cast<float>(kDirections);
        if (share < kEdgeSamplesLeast || share > kEdgeSamplesMost) return;
        if (ring->ratio() < kRingLeast) return;
        if (std::optional<float> score = ring_score(map, patterns, ring->ratio(), r, x, y)) {
          found.push_back({*score, x, y, r});
        }
      };
      for (int x = -b; x <= r; x += 2) try_centre(x);
      for (int x = w - r; x <= w + b; x += 2) try_centre(x);
    }
  }
  return found;
}

void sort_by_score(std::vector<Candidate>& list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
}

// Whole rings are apart when the distance of their centres, truncated, reaches the sum of
// their radii.
bool whole_rings_apart(const Candidate& a, const Candidate& b) {
  const float dx = static_cast<float>(a.x) - static_cast<float>(b.x);
  const float dy = static_cast<float>(a.y) - static_cast<float>(b.y);
  const std::uint32_t distance = to_pixel(std::sqrt(dx * dx + dy * dy));
  return distance >= static_cast<std::uint32_t>(a.r + b.r);
}

// Edge rings are apart when the sum of their radii does not exceed the distance of their centres.
bool edge_rings_apart(const Candidate& a, const Candidate& b) {
  const std::int32_t dx = a.x - b.x;
  const std::int32_t dy = a.y - b.y;
  const float distance = std::sqrt(static_cast<float>(dx * dx + dy * dy));
  return !(static_cast<float>(a.r + b.r) > distance);
}

template <typename Apart>
std::vector<Candidate> keep_apart(const std::vector<Candidate>& sorted, Apart apart) {
  std::vector<Candidate> kept;
  for (const Candidate& c : sorted) {
    const bool clear =
        std::all_of(kept.begin(), kept.end(), [&](const Candidate& k) { return apart(c, k); });
    if (clear) kept.push_back(c);
  }
  return kept;
}

PixelBox ring_box(const Candidate& c, float scale, const RgbImage& image) {
  const float d = kBoxFactor * static_cast<float>(c.r) + kBoxExtra;
  const auto x = static_cast<float>(c.x);
  const auto y = static_cast<float>(c.y);
  return {std::min(to_pixel((x - d) * scale), image.width),
          std::min(to_pixel((y - d) * scale), image.height),
          std::min(to_pixel((x + d) * scale), image.width),
          std::min(to_pixel((y + d) * scale), image.height)};
}

}  // namespace

std::vector<PixelBox> find_seal_rings(const RgbImage& image) {
  if (image.width < kLeastSide || image.height < kLeastSide) return {};
  const float scale = static_cast<float>(image.width) / static_cast<float>(kCopyWidth);
  const std::uint32_t height =
      std::max<std::uint32_t>(1, to_pixel(static_cast<float>(image.height) / scale));
  const ThickMap map(resize_triangle(image, kCopyWidth, height));
  const Patterns patterns(map.height());

  std::vector<Candidate> whole = whole_rings(map, patterns);
  std::vector<Candidate> edge = edge_rings(map, patterns);
  sort_by_score(whole);
  sort_by_score(edge);

  std::vector<PixelBox> boxes;
  for (const Candidate& c : keep_apart(whole, whole_rings_apart)) {
    boxes.push_back(ring_box(c, scale, image));
  }
  for (const Candidate& c : keep_apart(edge, edge_rings_apart)) {
    boxes.push_back(ring_box(c, scale, image));
  }
  return boxes;
}

}  // namespace kovra
