// Finding the text lines of a page: the page is scaled to the detector's input size and
// normalised, the detector answers a text probability per pixel, and the map is turned into line
// boxes: thresholded, split into 4-connected regions, regions cut at wide empty gaps, each piece
// enlarged and scaled back to the page, and boxes much wider than high cut again where the page's
// ink leaves wide gaps. Each step is a pure function over plain data; `detect_line_boxes` runs them
// in order. Stateless; safe from any thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "imaging/pixel_box.h"
#include "kovra/documents.h"
#include "kovra/error.h"
#include "ocr/ocr_engine.h"

namespace kovra {

// The detector's input size for a page of `width` × `height`: both sides scaled by
// min(1600 / longer side, 1) and rounded to the nearest multiple of 32 (halves away from zero),
// never below 32.
struct DetectorSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};
DetectorSize detector_input_size(std::uint32_t width, std::uint32_t height);

// The detector's input for `image` (already of the input size): [1, 3, H, W] values, plane 0 from
// blue, 1 from green, 2 from red, each (v / 255 - mean) / deviation.
std::vector<float> detector_input(const RgbImage& image);

// A probability map of the detector, `width` × `height` values in row order.
struct ProbabilityMap {
  std::span<const float> values;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// A run of columns of the map, first to last inclusive.
struct ColumnRange {
  std::uint32_t first = 0;
  std::uint32_t last = 0;

  friend bool operator==(const ColumnRange&, const ColumnRange&) = default;
};

// The pieces of a region `height` rows high whose columns, from `first_column` on, are empty
// where `empty_columns` is true (the first column has text): a piece ends at its last column with
// text when at least max(4, ⌊0.8 × height⌋) empty columns follow before the next column with text,
// where the next piece starts; the last piece ends at the region's last column. Left to right. (A
// 4-connected region covers every column between its ends, so only other regions' pixels leave
// columns of a region's rectangle non-empty: cuts happen only where the rectangle shows no text at
// all.)
std::vector<ColumnRange> cut_at_gaps(const std::vector<bool>& empty_columns,
                                     std::uint32_t first_column, std::uint32_t height);

// The line boxes of `map` for a page of `page_width` × `page_height`: regions of values above
// 0.3, at least 3 map pixels high and wide and of mean at least 0.5, cut at runs of at least
// max(4, ⌊0.8 × height⌋) empty columns, each piece enlarged by its area × 1.5 / perimeter and
// scaled to the page; boxes not more than 2 pixels wide or high are dropped. Region by region in
// the order of their first pixel in row order, each left to right. `map.values` holds exactly
// width × height values.
std::vector<PixelBox> boxes_from_map(const ProbabilityMap& map, std::uint32_t page_width,
                                     std::uint32_t page_height);

// `boxes` with every box at least 3 times as wide as high cut at the gaps of at least
// ⌊0.9 × height⌋ ink-free columns of `image` (ink: darker than the 90th-percentile luminance of
// the box's middle band minus 60). Pieces replace their box, left to right.
std::vector<PixelBox> split_boxes_by_ink(const RgbImage& image, std::span<const PixelBox> boxes);

// The line boxes of `image` found with the engine's detector, in the order recognition reads
// them. Fails with the runtime's error, or when the detector's map is smaller than its input.
Result<std::vector<PixelBox>> detect_line_boxes(const OcrEngine& engine, const RgbImage& image);

}  // namespace kovra
