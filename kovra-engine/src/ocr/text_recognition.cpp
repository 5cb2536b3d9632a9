/*
 * Reads the text in line boxes by running a recogniser over batches of crops and decoding its
 * scores. `recognize_lines` sorts box indices by aspect ratio, slices that order into batches and
 * lets threads claim them from a shared counter; `read_batch` takes one batch through cropping,
 * the model and `decode_line`. Each batch writes to a slot of its own, and the slots are read
 * after the threads have joined, so only the counter and the failure flag are atomic. Results then
 * go back to box order and are filtered by `keep_line`.
 */
#include "ocr/text_recognition.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <compare>
#include <exception>
#include <limits>
#include <optional>
#include <thread>

#include "imaging/resize.h"
#include "kovra/text.h"
#include "ocr/messages.h"
#include "ocr/model_run.h"

namespace kovra {

namespace {

constexpr std::uint32_t kNarrowestCrop = 8;
constexpr std::uint32_t kWidestCrop = 3200;
constexpr std::uint32_t kNarrowestBatch = 320;
constexpr float kKeptConfidence = 0.5f;

// Expects the right and bottom edges not to lie before the left and top ones, since the
// differences are unsigned.
float aspect_ratio(const PixelBox& box) {
  const std::uint32_t height = std::max<std::uint32_t>(box.y1 - box.y0, 1);
  return static_cast<float>(box.x1 - box.x0) / static_cast<float>(height);
}

// One batch's lines, in the batch's order, or its error.
using BatchLines = Result<std::vector<OcrLine>>;

// `members` holds indices into `boxes`; crops, widths, model rows and returned lines all follow
// its order.
BatchLines read_batch(const OcrEngine& engine, const RgbImage& image,
                      std::span<const PixelBox> boxes, std::span<const std::size_t> members) {
  std::vector<RgbImage> crops;
  std::vector<std::uint32_t> widths;
  crops.reserve(members.size());
  widths.reserve(members.size());
  for (std::size_t index : members) {
    crops.push_back(line_crop(image, boxes[index]));
    widths.push_back(crop_width(boxes[index]));
  }
  const std::uint32_t width = batch_width(widths);
  const std::vector<float> input = batch_input(crops, width);
  // `batch_input` has copied the pixels, so the crops are released before the model runs.
  crops.clear();
  const std::int64_t shape[] = {static_cast<std::int64_t>(members.size()), 3, kCropHeight, width};
  Result<ModelOutput> output = run_first_output(engine.recogniser(), input, shape);
  if (!output) return fail(output.error());

  const std::vector<std::int64_t>& dims = output->shape;
  // The dimensions are checked before the casts, because a negative one would become a huge
  // unsigned size. The size test after it keeps every `subspan` below within the values.
  const bool shaped = dims.size() == 3 && dims[0] == static_cast<std::int64_t>(members.size()) &&
                      dims[1] >= 0 && dims[2] >= 0;
  const auto steps = shaped ? static_cast<std::size_t>(dims[1]) : 0;
  const auto classes = shaped ? static_cast<std::size_t>(dims[2]) : 0;
  if (!shaped || output->values.size() != members.size() * steps * classes) {
    return fail(runtime_error(std::string(ocr_messages::kBadLogits)));
  }
  std::vector<OcrLine> lines;
  lines.reserve(members.size());
  for (std::size_t k = 0; k < members.size(); ++k) {
    lines.push_back(decode_line(output->values.subspan(k * steps * classes, steps * classes), steps,
                                classes, engine.characters(), boxes[members[k]], widths[k], width));
  }
  return lines;
}

}  // namespace

std::uint32_t crop_width(const PixelBox& box) {
  // A box of 200 × 40 has ratio 5 and becomes 240 wide; one of 10 × 100 would be 5 wide and is
  // raised to 8.
  const float width = std::ceil(aspect_ratio(box) * static_cast<float>(kCropHeight));
  if (!(width >= static_cast<float>(kNarrowestCrop))) return kNarrowestCrop;
  if (width >= static_cast<float>(kWidestCrop)) return kWidestCrop;
  return static_cast<std::uint32_t>(width);
}

std::vector<std::size_t> recognition_order(std::span<const PixelBox> boxes) {
  std::vector<float> ratios;
  ratios.reserve(boxes.size());
  for (const PixelBox& box : boxes) ratios.push_back(aspect_ratio(box));
  std::vector<std::size_t> order(boxes.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // `strong_order` orders all floats totally, as a sort's comparison requires, and the stable sort
  // leaves ties in box order, so the batches are the same on every run.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return std::strong_order(ratios[a], ratios[b]) < 0;
  });
  return order;
}

RgbImage line_crop(const RgbImage& image, const PixelBox& box) {
  const std::uint32_t cx = std::min(box.x0, image.width);
  const std::uint32_t cy = std::min(box.y0, image.height);
  // In an image 100 wide, a box from 90 to 120 keeps min(30, 10) = 10 columns; a box starting past
  // the edge keeps none.
  const std::uint32_t cw = std::min(box.x1 > box.x0 ? box.x1 - box.x0 : 0, image.width - cx);
  const std::uint32_t ch = std::min(box.y1 > box.y0 ? box.y1 - box.y0 : 0, image.height - cy);
  if (cw == 0 || ch == 0) return {};
  RgbImage crop;
  crop.width = cw;
  crop.height = ch;
  crop.pixels.resize(std::size_t{cw} * ch * 3);
  const std::size_t stride = std::size_t{image.width} * 3;
  for (std::uint32_t y = 0; y < ch; ++y) {
    const std::uint8_t* from =
        image.pixels.data() + (std::size_t{cy} + y) * stride + std::size_t{cx} * 3;
    std::copy(from, from + std::size_t{cw} * 3, crop.pixels.begin() + std::size_t{y} * cw * 3);
  }
  // The target width comes from the unclipped box, so it equals the width `read_batch` records for
  // `decode_line` even when the crop was clipped.
  return resize_triangle(crop, crop_width(box), kCropHeight);
}

std::uint32_t batch_width(std::span<const std::uint32_t> widths) {
  std::uint32_t widest = kNarrowestBatch;
  for (std::uint32_t width : widths) widest = std::max(widest, width);
  return widest;
}

std::vector<float> batch_input(std::span<const RgbImage> crops, std::uint32_t width) {
  const std::size_t row = width;
  const std::size_t plane = row * kCropHeight;
  // An empty crop leaves its whole slot at zero, the same value as the padding.
  std::vector<float> input(crops.size() * 3 * plane, 0.0f);
  for (std::size_t k = 0; k < crops.size(); ++k) {
    const RgbImage& crop = crops[k];
    // Without this limit a crop wider than the batch would write into the next row.
    const std::uint32_t columns = std::min(crop.width, width);
    const std::uint32_t rows = std::min(crop.height, kCropHeight);
    for (std::uint32_t y = 0; y < rows; ++y) {
      const std::uint8_t* pixel = crop.pixels.data() + std::size_t{y} * crop.width * 3;
      for (std::uint32_t x = 0; x < columns; ++x, pixel += 3) {
        for (std::size_t c = 0; c < 3; ++c) {
          const float value = (static_cast<float>(pixel[2 - c]) / 255.0f - 0.5f) * 2.0f;
          // Crop 1, channel 2 lands in plane 1 × 3 + 2 = 5. Values run from -1 for 0 to 1 for 255.
          input[(k * 3 + c) * plane + y * row + x] = value;
        }
      }
    }
  }
  return input;
}

OcrLine decode_line(std::span<const float> logits, std::size_t steps, std::size_t classes,
                    const std::vector<std::string>& characters, const PixelBox& box,
                    std::uint32_t width, std::uint32_t batch) {
  // The first and last time step of one emitted character, and its length in code points, since
  // one class may stand for several.
  struct Emitted {
    std::size_t first = 0;
    std::size_t last = 0;
    std::size_t code_points = 0;
  };
  OcrLine line;
  std::vector<Emitted> emitted;
  float sum = 0.0f;
  std::size_t count = 0;
  std::size_t last_class = 0;
  for (std::size_t t = 0; t < steps; ++t) {
    const std::span<const float> step = logits.subspan(t * classes, classes);
    std::size_t best = 0;
    float largest = std::numeric_limits<float>::lowest();
    for (std::size_t c = 0; c < classes; ++c) {
      // The strict comparison gives ties to the lower class; if no score compares greater, as with
      // NaN, the step counts as blank.
      if (step[c] > largest) {
        largest = step[c];
        best = c;
      }
    }
    if (best == 0) {
      // Forgetting the last class lets a character repeat after a blank: classes 5, 5, 0, 5 give
      // two characters, while 5, 5, 5 give one.
      last_class = 0;
      continue;
    }
    if (best == last_class) {
      if (!emitted.empty()) emitted.back().last = t;
      continue;
    }
    last_class = best;
    if (best >= characters.size()) continue;
    float total = 0.0f;
    // The inverse of this sum is the softmax probability of the best class. Subtracting the
    // largest score keeps the exponents at or below 0, so nothing overflows; scores 2, 0, 0 give 1
    // / 1.27, about 0.79. Only the step that emits a character counts towards the confidence.
    for (float value : step) total += std::exp(value - largest);
    line.text += characters[best];
    sum += 1.0f / total;
    ++count;
    emitted.push_back({t, t, utf8_length(characters[best])});
  }

  line.x0 = box.x0;
  line.y0 = box.y0;
  line.x1 = box.x1;
  line.y1 = box.y1;
  const auto left = static_cast<float>(box.x0);
  const auto right = static_cast<float>(box.x1);
  const auto box_width = static_cast<float>(box.x1 - box.x0);
  for (const Emitted& character : emitted) {
    const float centre = static_cast<float>(character.first + character.last) * 0.5f + 0.5f;
    // Goes from time steps to batch pixels to the box. Steps 3 to 5 have centre 4.5; with 40
    // steps, a batch 320 wide, a crop 240 wide and a box from 100 to 300, that is pixel 36, then
    // 36 × 200 / 240 = 30, so x = 130.
    const float x = centre * static_cast<float>(batch) / static_cast<float>(steps) * box_width /
                        static_cast<float>(width) +
                    left;
    // Steps over the padding can fall beyond the crop, hence the clamp. Each code point gets an
    // entry, so a class of several repeats its centre.
    line.char_xs.insert(line.char_xs.end(), character.code_points, std::clamp(x, left, right));
  }
  // Positions that do not match the text one to one are dropped as a whole, since a partial list
  // would point at wrong characters.
  if (line.char_xs.size() != utf8_length(line.text)) line.char_xs.clear();
  line.confidence = count == 0 ? 0.0f : sum / static_cast<float>(count);
  return line;
}

bool keep_line(const OcrLine& line) {
  // Exactly 0.5 is refused, and the negated form refuses NaN too.
  if (!(line.confidence > kKeptConfidence)) return false;
  const std::u32string text = decode_utf8(line.text);
  return std::any_of(text.begin(), text.end(), [](char32_t c) { return !is_white_space(c); });
}

Result<std::vector<OcrLine>> recognize_lines(const OcrEngine& engine, const RgbImage& image,
                                             std::span<const PixelBox> boxes, unsigned threads) {
  const std::vector<std::size_t> order = recognition_order(boxes);
  // Rounds up: 17 boxes give batches of 8, 8 and 1, and no boxes give no batch.
  const std::size_t batch_count = (order.size() + kRecognitionBatch - 1) / kRecognitionBatch;
  const auto members = [&](std::size_t batch) {
    const std::size_t first = batch * kRecognitionBatch;
    return std::span<const std::size_t>(order).subspan(
        first, std::min(kRecognitionBatch, order.size() - first));
  };

  std::vector<std::optional<BatchLines>> read(batch_count);
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  const auto work = [&] {
    // The atomic increment hands each batch to one thread. After a failure no further batch is
    // started, but those already running finish.
    for (std::size_t batch = next++; batch < batch_count && !failed; batch = next++) {
      try {
        read[batch] = read_batch(engine, image, boxes, members(batch));
      } catch (const std::exception& error) {  // never past a thread's entry
        // An exception leaving a thread's function would end the process, so it becomes the
        // batch's error.
        read[batch] = BatchLines(fail(ErrorKind::Plain, error.what()));
      }
      if (!*read[batch]) failed = true;
    }
  };
  // The count includes the calling thread, which is why the pool starts at 1 and `work` is also
  // called directly.
  const std::size_t helpers = std::min<std::size_t>(std::max(threads, 1u), batch_count);
  {
    // The threads join when the pool is destroyed, so this block must close before `read` is
    // examined.
    std::vector<std::jthread> pool;
    for (std::size_t i = 1; i < helpers; ++i) pool.emplace_back(work);
    work();
  }

  std::vector<OcrLine> slots(boxes.size());
  for (std::size_t batch = 0; batch < batch_count; ++batch) {
    if (!read[batch]) continue;  // skipped after another batch failed
    BatchLines& lines = *read[batch];
    // Batches are skipped only after a failure, so this return is reached before unfilled slots
    // could get to the filter.
    if (!lines) return fail(lines.error());
    const std::span<const std::size_t> indices = members(batch);
    for (std::size_t k = 0; k < indices.size(); ++k) slots[indices[k]] = std::move((*lines)[k]);
  }
  std::vector<OcrLine> kept;
  for (OcrLine& line : slots) {
    if (keep_line(line)) kept.push_back(std::move(line));
  }
  return kept;
}

}  // namespace kovra
