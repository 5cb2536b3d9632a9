// Reading the text of line boxes: each box is cut out of the page and scaled to 48 pixels high,
// the crops are read in batches of up to 8 (in the order of their aspect ratio, so that a batch
// holds crops of similar widths) by the recogniser, and its output is decoded greedily (best class
// per time step, repeats merged, blanks dropped) into text, character positions and a confidence.
// The steps are pure functions over plain data; `recognize_lines` runs them. Stateless; safe from
// any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "imaging/pixel_box.h"
#include "kovra/documents.h"
#include "kovra/error.h"
#include "ocr/ocr_engine.h"

namespace kovra {

// The recogniser's input height, and the most crops it reads at once.
inline constexpr std::uint32_t kCropHeight = 48;
inline constexpr std::size_t kRecognitionBatch = 8;

// The width a box is scaled to: ⌈width / max(height, 1) × 48⌉ in 32-bit floats, from 8 to 3200.
std::uint32_t crop_width(const PixelBox& box);

// The indices of `boxes` sorted by aspect ratio (width / height, a height of 0 taken as 1),
// ascending; boxes of equal ratio keep their order.
std::vector<std::size_t> recognition_order(std::span<const PixelBox> boxes);

// The box cut out of `image` (clipped to it) and resized to `crop_width(box)` × 48; an empty image
// when nothing of the box lies inside `image`.
RgbImage line_crop(const RgbImage& image, const PixelBox& box);

// The width of a batch whose crops are `widths` wide: the widest, at least 320.
std::uint32_t batch_width(std::span<const std::uint32_t> widths);

// The recogniser's input for `crops` in a batch `width` wide: [n, 3, 48, width] values, each crop
// at the left edge of its slot, plane 0 from blue, 1 from green, 2 from red, each
// (v / 255 - 0.5) × 2; zeros to the right of every crop. Crops are 48 high and at most `width`
// wide.
std::vector<float> batch_input(std::span<const RgbImage> crops, std::uint32_t width);

// The line read from one crop's logits: `logits` holds `steps` rows of `classes` values. `box` is
// the line's box, `width` its crop's width and `batch` the batch width, which place each character
// along the box. Every text is kept here; `keep_line` decides.
OcrLine decode_line(std::span<const float> logits, std::size_t steps, std::size_t classes,
                    const std::vector<std::string>& characters, const PixelBox& box,
                    std::uint32_t width, std::uint32_t batch);

// Whether a decoded line is returned: its text has a character that is not white space and its
// confidence is above 0.5.
bool keep_line(const OcrLine& line);

// The lines of `boxes` read on `image` with the engine's recogniser, in the order of `boxes`,
// without the lines `keep_line` refuses. Batches are read on up to `threads` threads at once (at
// least one); the answer does not depend on the count. Fails with the first failing batch's error
// (the runtime's, or an output not of the form [crops, steps, classes]).
Result<std::vector<OcrLine>> recognize_lines(const OcrEngine& engine, const RgbImage& image,
                                             std::span<const PixelBox> boxes, unsigned threads);

}  // namespace kovra
