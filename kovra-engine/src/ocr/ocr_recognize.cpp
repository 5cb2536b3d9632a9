#include <optional>
#include <utility>

#include "kovra/ocr.h"
#include "ocr/deskew.h"
#include "ocr/ocr_engine.h"
#include "ocr/text_detection.h"
#include "ocr/text_recognition.h"

namespace kovra {

namespace {

// Recognition batches read at once. Each run already computes with the runtime's intra-op
// threads, and a second batch in flight competes with them for the same cores: on the A4
// benchmark (bench/ocr_bench.cpp, 8 cores) one batch at a time was 25 to 70 % faster than two.
constexpr unsigned kConcurrentBatches = 1;

// The straightened copy of `image`, or none when its lines are straight enough as they are.
std::optional<RgbImage> straightened(const RgbImage& image) {
  const float angle = ocr_deskew(image);
  if (!ocr_should_rotate(angle)) return std::nullopt;
  return ocr_rotate(image, angle);
}

// The lines of an already straightened page.
Result<std::vector<OcrLine>> read_lines(const OcrEngine& engine, const RgbImage& image) {
  Result<std::vector<PixelBox>> boxes = detect_line_boxes(engine, image);
  if (!boxes) return fail(boxes.error());
  if (boxes->empty()) return std::vector<OcrLine>();
  return recognize_lines(engine, image, *boxes, kConcurrentBatches);
}

}  // namespace

Result<std::vector<OcrLine>> ocr_recognize(const OcrEngine& engine, const RgbImage& image) {
  const std::optional<RgbImage> rotated = straightened(image);
  return read_lines(engine, rotated ? *rotated : image);
}

Result<OcrPage> ocr_recognize_page(const OcrEngine& engine, RgbImage image) {
  OcrPage page;
  std::optional<RgbImage> rotated = straightened(image);
  page.image = rotated ? std::move(*rotated) : std::move(image);
  Result<std::vector<OcrLine>> lines = read_lines(engine, page.image);
  if (!lines) return fail(lines.error());
  page.lines = std::move(*lines);
  return page;
}

}  // namespace kovra
