/*
 * Turns a page image into line boxes by running a text-probability model and cleaning up its map.
 * `detect_line_boxes` drives the steps: resize and normalise, run the detector, let
 * `boxes_from_map` collect regions and cut them into pieces, then let `split_boxes_by_ink` look at
 * the page's own pixels. Up to `add_piece` positions are inclusive map indices; from there on they
 * are page pixels with exclusive right and bottom edges. No state outlives a call, but the region
 * searches of one map share their visited marks and stack.
 */
#include "ocr/text_detection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>

#include "imaging/resize.h"
#include "ocr/messages.h"
#include "ocr/model_run.h"

namespace kovra {

namespace {

constexpr float kLongestInputSide = 1600.0f;
constexpr float kSizeStep = 32.0f;
// Normalisation of the planes blue, green, red, in plane order.
constexpr std::array<float, 3> kMeans = {0.485f, 0.456f, 0.406f};
constexpr std::array<float, 3> kDeviations = {0.229f, 0.224f, 0.225f};
constexpr float kMaskThreshold = 0.3f;
constexpr std::uint32_t kSmallestRegionSide = 3;
constexpr float kSmallestMeanProbability = 0.5f;
constexpr float kGapFactor = 0.8f;
constexpr std::uint32_t kFewestGapColumns = 4;
constexpr float kUnclipRatio = 1.5f;
constexpr std::uint32_t kSplitAspect = 3;
constexpr std::uint32_t kBandMarginPercent = 15;
constexpr unsigned kInkOffset = 60;
constexpr float kInkGapFactor = 0.9f;

// One 4-connected region of the mask.
struct Region {
  // The bounds are inclusive, so a region one pixel wide has `left` equal to `right`, and sizes
  // need + 1.
  std::uint32_t left = 0;
  std::uint32_t right = 0;
  std::uint32_t top = 0;
  std::uint32_t bottom = 0;
  std::uint64_t count = 0;
  double sum = 0;
};

// The nearest multiple of the size step to `side` (halves away from zero), at least one step.
std::uint32_t input_side(float side) {
  // A side of 1131 is 35.3 steps and becomes 35 × 32 = 1120; a side under 16 rounds to no steps
  // and is raised to one.
  const float steps = std::round(side / kSizeStep);
  const std::uint32_t whole = steps < 1.0f ? 1 : static_cast<std::uint32_t>(steps);
  return whole * static_cast<std::uint32_t>(kSizeStep);
}

// `value` truncated to an unsigned 32-bit integer, saturating at both ends.
std::uint32_t saturate(float value) {
  // The negated comparison also sends NaN to 0; converting NaN or an out-of-range float to an
  // integer is undefined.
  if (!(value > 0.0f)) return 0;
  // As a float this constant is 2^32, so every smaller value still fits the cast below.
  if (value >= 4294967295.0f) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(value);
}

// Grows the region of the unvisited set pixel `start` through its 4-neighbours.
Region grow_region(const ProbabilityMap& map, const std::vector<std::uint8_t>& mask,
                   std::vector<std::uint8_t>& visited, std::vector<std::size_t>& stack,
                   std::size_t start) {
  const std::uint32_t width = map.width;
  Region region;
  region.left = region.right = static_cast<std::uint32_t>(start % width);
  region.top = region.bottom = static_cast<std::uint32_t>(start / width);
  // Pixels are marked when pushed, not when popped; otherwise a pixel with several set neighbours
  // could enter the stack twice and distort `count` and `sum`.
  visited[start] = 1;
  // An explicit stack keeps the depth of a large region off the call stack, and `assign` reuses
  // the capacity left by earlier regions.
  stack.assign(1, start);
  const auto push = [&](std::size_t next) {
    if (mask[next] && !visited[next]) {
      visited[next] = 1;
      stack.push_back(next);
    }
  };
  while (!stack.empty()) {
    const std::size_t at = stack.back();
    stack.pop_back();
    const auto x = static_cast<std::uint32_t>(at % width);
    const auto y = static_cast<std::uint32_t>(at / width);
    region.left = std::min(region.left, x);
    region.right = std::max(region.right, x);
    region.top = std::min(region.top, y);
    region.bottom = std::max(region.bottom, y);
    region.count += 1;
    region.sum += map.values[at];
    // The edge tests matter because the mask is one flat array: at x = 0, `at - 1` would be the
    // last pixel of the row above.
    if (x > 0) push(at - 1);
    if (x + 1 < width) push(at + 1);
    if (y > 0) push(at - width);
    if (y + 1 < map.height) push(at + width);
  }
  return region;
}

// Whether no mask pixel is set in column `x` between the region's top and bottom rows.
bool empty_column(const std::vector<std::uint8_t>& mask, std::uint32_t map_width,
                  const Region& region, std::uint32_t x) {
  for (std::uint32_t y = region.top; y <= region.bottom; ++y) {
    if (mask[std::size_t{y} * map_width + x]) return false;
  }
  return true;
}

// The box on the page of the piece from column `first` to `last` of `region`, if it is kept.
void add_piece(const Region& region, std::uint32_t first, std::uint32_t last, float scale_x,
               float scale_y, std::uint32_t page_width, std::uint32_t page_height,
               std::vector<PixelBox>& boxes) {
  const auto height = static_cast<float>(region.bottom - region.top + 1);
  const auto width = static_cast<float>(last - first + 1);
  // Area × 1.5 / perimeter: a piece 40 wide and 10 high grows by 400 × 1.5 / 100 = 6 map pixels on
  // each side. The height is the whole region's, so all pieces of a region share their top and
  // bottom rows.
  const float dist = height * width * kUnclipRatio / ((width + height) * 2.0f);
  const float x0 = std::max((static_cast<float>(first) - dist) * scale_x, 0.0f);
  const float y0 = std::max((static_cast<float>(region.top) - dist) * scale_y, 0.0f);
  // The + 1 turns the inclusive last column into an exclusive edge before scaling.
  const float x1 = (static_cast<float>(last) + 1.0f + dist) * scale_x;
  const float y1 = (static_cast<float>(region.bottom) + 1.0f + dist) * scale_y;
  PixelBox box{saturate(x0), saturate(y0), std::min(saturate(x1), page_width),
               std::min(saturate(y1), page_height)};
  if (box.x1 > box.x0 + 2 && box.y1 > box.y0 + 2) boxes.push_back(box);
}

// The weights add up to 1000, so the result stays within 0 to 255 and needs no clamping.
unsigned luminance(const std::uint8_t* pixel) {
  return (299u * pixel[0] + 587u * pixel[1] + 114u * pixel[2]) / 1000u;
}

// Appends the pieces of one wide `box` cut at ink gaps, or the box itself when it has no ink.
void split_box(const RgbImage& image, const PixelBox& box, std::vector<PixelBox>& out) {
  // Reads pixels without bounds checks, so the box must be non-empty and lie inside the image;
  // `split_boxes_by_ink` tests this before calling.
  const std::uint32_t bh = box.y1 - box.y0;
  // For a box 40 high the margin is 6 rows, so only the middle 28 rows decide what counts as ink.
  const std::uint32_t margin = kBandMarginPercent * bh / 100;
  const std::uint32_t top = box.y0 + margin;
  const std::uint32_t bottom = box.y1 - margin;
  const std::size_t stride = std::size_t{image.width} * 3;
  const auto pixel = [&](std::uint32_t x, std::uint32_t y) {
    return image.pixels.data() + std::size_t{y} * stride + std::size_t{x} * 3;
  };

  std::vector<unsigned> samples;
  for (std::uint32_t y = top; y < bottom; y += 2) {
    for (std::uint32_t x = box.x0; x < box.x1; x += 2) samples.push_back(luminance(pixel(x, y)));
  }
  // The percentile below indexes the samples, so an empty list has to leave here.
  if (samples.empty()) {
    out.push_back(box);
    return;
  }
  std::sort(samples.begin(), samples.end());
  const unsigned percentile = samples[samples.size() * 9 / 10];
  // With a 90th percentile of 240 the threshold is 180: luminance 179 is ink, 180 is not. Below 60
  // the threshold is 0, which no pixel can undercut, so a dark box has no ink and stays whole; the
  // test also prevents unsigned wrap-around.
  const unsigned threshold = percentile < kInkOffset ? 0 : percentile - kInkOffset;

  const auto gap = static_cast<std::uint32_t>(kInkGapFactor * static_cast<float>(bh));
  const std::uint32_t sixth = bh / 6;
  // One more than the left margin, because `last_ink` is inclusive and a box's right edge is
  // exclusive.
  const std::uint32_t right_margin = sixth + 1;
  const auto left_edge = [&](std::uint32_t first_ink) {
    return first_ink > sixth ? first_ink - sixth : 0;
  };
  bool in_piece = false;
  std::uint32_t first_ink = 0;
  std::uint32_t last_ink = 0;
  for (std::uint32_t x = box.x0; x < box.x1; ++x) {
    bool ink = false;
    for (std::uint32_t y = top; y < bottom && !ink; ++y) ink = luminance(pixel(x, y)) < threshold;
    if (!ink) continue;
    // Counts the ink-free columns strictly between two ink columns. For a box 40 high the gap is
    // 36: ink at 100 and next at 137 leaves 36 free columns and cuts, ink at 136 does not.
    if (in_piece && x - last_ink - 1 >= gap) {
      out.push_back(
          {left_edge(first_ink), box.y0, std::min(last_ink + right_margin, box.x1), box.y1});
      first_ink = x;
    } else if (!in_piece) {
      in_piece = true;
      first_ink = x;
    }
    last_ink = x;
  }
  if (!in_piece) {
    out.push_back(box);
    return;
  }
  // The loop emits a piece only on meeting the ink after a gap, so the last piece is still open
  // here.
  out.push_back({std::max(box.x0, left_edge(first_ink)), box.y0,
                 std::min(last_ink + right_margin, box.x1), box.y1});
}

}  // namespace

// A page of 2480 × 3508 is scaled by 0.456 to about 1131 × 1600 and rounded to 1120 × 1600. The
// sides round separately, so the aspect ratio can shift a little. Smaller pages are not enlarged,
// because the scale is capped at 1.
DetectorSize detector_input_size(std::uint32_t width, std::uint32_t height) {
  const float longest = static_cast<float>(std::max(width, height));
  const float scale = std::min(kLongestInputSide / longest, 1.0f);
  return {input_side(static_cast<float>(width) * scale),
          input_side(static_cast<float>(height) * scale)};
}

std::vector<float> detector_input(const RgbImage& image) {
  const std::size_t plane = std::size_t{image.width} * image.height;
  std::vector<float> input(plane * 3);
  for (std::size_t i = 0; i < plane; ++i) {
    const std::uint8_t* pixel = image.pixels.data() + i * 3;
    for (std::size_t c = 0; c < 3; ++c) {
      const float value = static_cast<float>(pixel[2 - c]) / 255.0f;  // blue, green, red
      // The planes lie one after another rather than interleaved, so neighbouring channels of a
      // pixel are `plane` values apart. White in plane 0 becomes (1 - 0.485) / 0.229, about 2.25.
      input[c * plane + i] = (value - kMeans[c]) / kDeviations[c];
    }
  }
  return input;
}

// With a height of 10 the gap is 8: text in columns 5 to 7, then 8 empty columns, then text in 16
// and 17 gives the pieces 5–7 and 16–17; with 7 empty columns it stays one piece.
std::vector<ColumnRange> cut_at_gaps(const std::vector<bool>& empty_columns,
                                     std::uint32_t first_column, std::uint32_t height) {
  const std::uint32_t gap = std::max(
      kFewestGapColumns, static_cast<std::uint32_t>(static_cast<float>(height) * kGapFactor));
  std::vector<ColumnRange> pieces;
  std::uint32_t first = first_column;
  std::uint32_t last_text = first_column;
  std::uint32_t empty_run = 0;
  for (std::size_t i = 0; i < empty_columns.size(); ++i) {
    const auto x = static_cast<std::uint32_t>(first_column + i);
    if (empty_columns[i]) {
      ++empty_run;
      continue;
    }
    // The run is tested only when text follows it, so empty columns at the end do not cut and stay
    // in the last piece.
    if (empty_run >= gap) {
      pieces.push_back({first, last_text});
      first = x;
    }
    empty_run = 0;
    last_text = x;
  }
  if (!empty_columns.empty()) {
    pieces.push_back({first, static_cast<std::uint32_t>(first_column + empty_columns.size() - 1)});
  }
  return pieces;
}

std::vector<PixelBox> boxes_from_map(const ProbabilityMap& map, std::uint32_t page_width,
                                     std::uint32_t page_height) {
  const std::size_t size = std::size_t{map.width} * map.height;
  std::vector<std::uint8_t> mask(size);
  for (std::size_t i = 0; i < size; ++i) mask[i] = map.values[i] > kMaskThreshold;
  std::vector<std::uint8_t> visited(size, 0);
  std::vector<std::size_t> stack;
  // Each axis needs its own scale, since the input's sides were rounded independently.
  const float scale_x = static_cast<float>(page_width) / static_cast<float>(map.width);
  const float scale_y = static_cast<float>(page_height) / static_cast<float>(map.height);

  std::vector<PixelBox> boxes;
  std::vector<bool> empty;
  for (std::size_t start = 0; start < size; ++start) {
    if (!mask[start] || visited[start]) continue;
    const Region region = grow_region(map, mask, visited, stack, start);
    const std::uint32_t width = region.right - region.left + 1;
    const std::uint32_t height = region.bottom - region.top + 1;
    // A refused region stays marked as visited, so its remaining pixels do not start another
    // search.
    if (std::min(width, height) < kSmallestRegionSide) continue;
    // The mean is taken over the region's own pixels, not over its bounding rectangle.
    if (region.sum / static_cast<double>(region.count) < kSmallestMeanProbability) continue;

    empty.clear();
    for (std::uint32_t x = region.left; x <= region.right; ++x) {
      empty.push_back(empty_column(mask, map.width, region, x));
    }
    for (const ColumnRange& piece : cut_at_gaps(empty, region.left, height)) {
      add_piece(region, piece.first, piece.last, scale_x, scale_y, page_width, page_height, boxes);
    }
  }
  return boxes;
}

std::vector<PixelBox> split_boxes_by_ink(const RgbImage& image, std::span<const PixelBox> boxes) {
  std::vector<PixelBox> out;
  out.reserve(boxes.size());
  for (const PixelBox& box : boxes) {
    // A box that fails this test is passed on unchanged. It comes first so that the subtractions
    // in the aspect test cannot wrap.
    const bool inside =
        box.x1 <= image.width && box.y1 <= image.height && box.x0 < box.x1 && box.y0 < box.y1;
    if (!inside || box.x1 - box.x0 < kSplitAspect * (box.y1 - box.y0)) {
      out.push_back(box);
    } else {
      split_box(image, box, out);
    }
  }
  return out;
}

Result<std::vector<PixelBox>> detect_line_boxes(const OcrEngine& engine, const RgbImage& image) {
  const DetectorSize size = detector_input_size(image.width, image.height);
  const std::vector<float> input = detector_input(resize_triangle(image, size.width, size.height));
  // Height comes before width here, matching the row order in which `detector_input` fills each
  // plane.
  const std::int64_t shape[] = {1, 3, size.height, size.width};
  Result<ModelOutput> output = run_first_output(engine.detector(), input, shape);
  if (!output) return fail(output.error());
  const std::size_t needed = std::size_t{size.width} * size.height;
  if (output->values.size() < needed) {
    return fail(runtime_error(std::string(ocr_messages::kShortMap)));
  }
  // The map only views the output's values, so `output` has to stay alive until the boxes are
  // built. Values beyond the first `needed` are ignored.
  const ProbabilityMap map{output->values.first(needed), size.width, size.height};
  return split_boxes_by_ink(image, boxes_from_map(map, image.width, image.height));
}

}  // namespace kovra
