/*
 * Checks the path from a page image to line boxes: the size and planes of the detector's input,
 * the boxes read out of its probability map, the cutting of wide boxes at gaps, and whole runs
 * through a loaded engine. The single steps are called directly on small painted maps and pages,
 * so that every expected box can be worked out by hand. The last two tests load test models and
 * run detection, then full recognition, where the outcome depends on what those models answer.
 */
#include "ocr/text_detection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kovra/ocr.h"
#include "ocr/messages.h"
#include "ocr/ocr_support.h"

namespace kovra {
namespace {

using testing_support::blank_page;
using testing_support::fill_rect;
using testing_support::grey;
using testing_support::model_folder;

// A map of `width` × `height` values, 0 unless painted.
struct Map {
  std::uint32_t width, height;
  // Uses `width` and `height`, so it must stay declared after them: members are initialised in
  // declaration order. `Map{200, 60}` names only the sides and starts with 12000 zeros.
  std::vector<float> values = std::vector<float>(std::size_t{width} * height, 0.0f);

  // Fills columns x0 to x1 and rows y0 to y1, both ends exclusive, and overwrites what was painted
  // before. There is no bounds check, so the rectangle must lie inside the map. Returning the map
  // lets a case chain several regions in one expression.
  Map& paint(std::uint32_t x0, std::uint32_t y0, std::uint32_t x1, std::uint32_t y1, float value) {
    for (std::uint32_t y = y0; y < y1; ++y) {
      for (std::uint32_t x = x0; x < x1; ++x) values[std::size_t{y} * width + x] = value;
    }
    return *this;
  }
  ProbabilityMap view() const { return {values, width, height}; }
};

// Only used for failure messages, where it gives boxes as "(43,13,156,36)"; an empty list gives an
// empty string.
std::string describe(const std::vector<PixelBox>& boxes) {
  std::string text;
  for (const PixelBox& b : boxes) {
    text += "(" + std::to_string(b.x0) + "," + std::to_string(b.y0) + "," + std::to_string(b.x1) +
            "," + std::to_string(b.y1) + ")";
  }
  return text;
}

// A page whose longer side is over 1600 is first scaled down to 1600, then each side is rounded to
// whole steps of 32. For 1654 × 2339 the width becomes about 1131, or 35.4 steps, which gives 35 ×
// 32 = 1120. 1400 × 500 is not scaled: 43.75 steps round up to 44, so the input may end up larger
// than the page.
TEST(TextDetection, InputSidesAreMultiplesOf32NearTheScaledPage) {
  struct Case {
    std::uint32_t width, height, input_width, input_height;
  };
  const Case cases[] = {
      {100, 50, 96, 64},  // 3.125 steps give 3, 1.5625 give 2
      {10, 10, 32, 32},   // never below one step
      {3000, 2000, 1600, 1056}, {1654, 2339, 1120, 1600},
      {1400, 500, 1408, 512},   {48, 16, 64, 32},  // 1.5 steps round away from zero
  };
  for (const Case& c : cases) {
    const DetectorSize size = detector_input_size(c.width, c.height);
    EXPECT_EQ(size.width, c.input_width) << c.width << "x" << c.height;
    EXPECT_EQ(size.height, c.input_height) << c.width << "x" << c.height;
  }
}

// Values are stored plane by plane, so with two pixels the index is plane × 2 + pixel. The mean
// and deviation pairs follow the plane number, not the colour: 0.485 and 0.229 go with plane 0,
// which holds blue.
TEST(TextDetection, InputPlanesAreBlueGreenRedNormalised) {
  RgbImage image = blank_page(2, 1);
  image.pixels = {255, 0, 51, 0, 102, 255};  // (R, G, B) per pixel
  const std::vector<float> input = detector_input(image);
  struct Case {
    std::size_t index;
    float expected;
  };
  const Case cases[] = {
      {0, (51 / 255.0f - 0.485f) / 0.229f},  // plane 0, pixel 0: blue
      {1, (255 / 255.0f - 0.485f) / 0.229f}, {2, (0 / 255.0f - 0.456f) / 0.224f},  // plane 1: green
      {3, (102 / 255.0f - 0.456f) / 0.224f}, {4, (255 / 255.0f - 0.406f) / 0.225f},  // plane 2: red
      {5, (0 / 255.0f - 0.406f) / 0.225f},
  };
  ASSERT_EQ(input.size(), 6u);
  for (const Case& c : cases) EXPECT_FLOAT_EQ(input[c.index], c.expected) << c.index;
}

// Each region's box grows by dist = width × height × 1.5 / (2 × (width + height)) on every side,
// is scaled from map to page, rounded down and clipped. Scaling comes before rounding: the right
// edge 150 + 6.82 = 156.82 gives 156 at scale 1 but 313 at scale 2, not 312.
TEST(TextDetection, RegionsBecomeEnlargedBoxes) {
  struct Case {
    const char* name;
    Map map;
    std::uint32_t page_width, page_height;
    std::vector<PixelBox> boxes;
  };
  // Regions are separated before they grow, so the boxes may overlap: the pieces split by a value
  // of 0.3 give boxes ending at 30 and starting at 20. The limit for the mean is inclusive, and
  // 0.5 can be tested exactly because a float holds it without rounding.
  const Case cases[] = {
      // dist = 10 × 100 × 1.5 / 220 ≈ 6.8 map pixels on every side.
      {"100 x 10 piece", Map{200, 60}.paint(50, 20, 150, 30, 0.9f), 200, 60, {{43, 13, 156, 36}}},
      {"scaled twice", Map{200, 60}.paint(50, 20, 150, 30, 0.9f), 400, 120, {{86, 26, 313, 73}}},
      {"clipped to the page", Map{100, 20}.paint(0, 0, 100, 10, 0.9f), 100, 20, {{0, 0, 100, 16}}},
      {"value 0.3 is not text: two regions",
       Map{60, 20}.paint(5, 5, 25, 15, 0.9f).paint(25, 5, 26, 15, 0.3f).paint(26, 5, 50, 15, 0.9f),
       60,
       20,
       {{0, 0, 30, 20}, {20, 0, 55, 20}}},
      {"value 0.31 joins them",
       Map{60, 20}.paint(5, 5, 25, 15, 0.9f).paint(25, 5, 26, 15, 0.31f).paint(26, 5, 50, 15, 0.9f),
       60,
       20,
       {{0, 0, 56, 20}}},
      {"2 high is dropped however long", Map{300, 20}.paint(0, 5, 300, 7, 0.9f), 300, 20, {}},
      {"3 high is kept", Map{300, 20}.paint(10, 5, 290, 8, 0.9f), 300, 20, {{7, 2, 292, 10}}},
      {"mean 0.49 is dropped", Map{60, 20}.paint(10, 5, 50, 15, 0.49f), 60, 20, {}},
      // dist = 40 × 10 × 1.5 / 100 = 6 exactly.
      {"mean 0.5 is kept", Map{60, 20}.paint(10, 5, 50, 15, 0.5f), 60, 20, {{4, 0, 56, 20}}},
      // Regions in the order of their first pixel in row order: the right one starts higher.
      {"found in row order",
       Map{200, 40}.paint(10, 20, 60, 30, 0.9f).paint(120, 10, 180, 20, 0.9f),
       200,
       40,
       {{113, 3, 186, 26}, {3, 13, 66, 36}}},
  };
  for (const Case& c : cases) {
    const std::vector<PixelBox> boxes = boxes_from_map(c.map.view(), c.page_width, c.page_height);
    EXPECT_EQ(boxes, c.boxes) << c.name << ": " << describe(boxes);
  }
}

// The ranges include both end columns and are shifted by the given first column, here 100. With a
// gap of 8 the second run starts at 100 + 20 + 8 = 128 and ends at 147. The expected g fits 0.8 ×
// height rounded down, but at least 4: height 6 gives 4.8, so 4.
TEST(TextDetection, RegionsAreCutAtWideEmptyGaps) {
  struct Case {
    const char* name;
    std::uint32_t height;
    std::uint32_t gap;  // empty columns between two runs of 20 columns with text
    std::vector<ColumnRange> pieces;
  };
  const Case cases[] = {
      {"height 10, 8 empty columns cut (g = 8)", 10, 8, {{100, 119}, {128, 147}}},
      {"height 10, 7 do not", 10, 7, {{100, 146}}},
      {"height 4, 4 empty columns cut (g = 4, not 3)", 4, 4, {{100, 119}, {124, 143}}},
      {"height 4, 3 do not", 4, 3, {{100, 142}}},
      {"height 6, g = 4", 6, 4, {{100, 119}, {124, 143}}},
  };
  for (const Case& c : cases) {
    std::vector<bool> empty(20, false);
    empty.insert(empty.end(), c.gap, true);
    empty.insert(empty.end(), 20, false);
    EXPECT_EQ(cut_at_gaps(empty, 100, c.height), c.pieces) << c.name;
  }
}

// Only boxes at least three times as wide as high are cut, which is why 300 × 100 and 299 × 100
// differ. Pieces keep the box's rows and get a margin beside the ink: 16 columns at height 100 (70
// − 16 = 54, 131 + 16 = 147), 6 at height 40. Empty columns beyond the margin are dropped even
// when there is one piece.
TEST(TextDetection, WideBoxesAreCutWhereTheInkLeavesGaps) {
  struct Word {
    std::uint32_t x0, x1;
  };
  struct Case {
    const char* name;
    PixelBox box;
    std::vector<Word> words;  // black from x0 to x1 (exclusive), over the box's middle rows
    std::uint8_t background;
    std::vector<PixelBox> boxes;
  };
  const Case cases[] = {
      {"300 x 100 is cut",
       {50, 50, 350, 150},
       {{70, 131}, {250, 331}},
       255,
       {{54, 50, 147, 150}, {234, 50, 347, 150}}},
      {"299 x 100 is not", {50, 50, 349, 150}, {{70, 131}, {250, 331}}, 255, {{50, 50, 349, 150}}},
      {"words 100 apart at height 40 (G = 36)",
       {0, 0, 400, 40},
       {{20, 120}, {220, 320}},
       255,
       {{14, 0, 126, 40}, {214, 0, 326, 40}}},
      {"words 30 apart stay together",
       {0, 0, 400, 40},
       {{20, 120}, {150, 250}},
       255,
       {{14, 0, 256, 40}}},
      {"a closed piece may reach left of the box; the last may not",
       {50, 50, 350, 150},
       {{55, 100}, {250, 331}},
       255,
       {{39, 50, 116, 150}, {234, 50, 347, 150}}},
      {"uniform colour", {0, 0, 400, 40}, {}, 128, {{0, 0, 400, 40}}},
      {"90th percentile below 60", {0, 0, 400, 40}, {{20, 120}}, 50, {{0, 0, 400, 40}}},
  };
  for (const Case& c : cases) {
    RgbImage page = blank_page(400, 200, grey(c.background));
    const std::uint32_t height = c.box.y1 - c.box.y0;
    for (const Word& word : c.words) {
      // Leaves an eighth of the height blank above and below each word, 12 rows at height 100, so
      // a column counts as ink although it is not black from top to bottom.
      fill_rect(page, word.x0, c.box.y0 + height / 8, word.x1, c.box.y1 - height / 8, grey(0));
    }
    const std::vector<PixelBox> input = {c.box};
    const std::vector<PixelBox> boxes = split_boxes_by_ink(page, input);
    EXPECT_EQ(boxes, c.boxes) << c.name << ": " << describe(boxes);
  }
}

// At 320 × 160 both sides are already multiples of 32, so the page reaches the detector unscaled.
// The checks ask for a box that holds the whole bar instead of exact corners, since these depend
// on the model's map.
TEST(TextDetection, RunsTheDetectorOnThePage) {
  const auto folder = model_folder("detect", "ink_det.onnx", "gray_rec.onnx");
  Result<std::shared_ptr<OcrEngine>> engine = load_ocr_engine(folder);
  ASSERT_TRUE(engine) << engine.error().display();
  RgbImage page = blank_page(320, 160);
  fill_rect(page, 40, 60, 140, 80, grey(0));
  Result<std::vector<PixelBox>> boxes = detect_line_boxes(**engine, page);
  ASSERT_TRUE(boxes) << boxes.error().display();
  ASSERT_EQ(boxes->size(), 1u) << describe(*boxes);
  const PixelBox& box = boxes->front();
  EXPECT_LE(box.x0, 40u);
  EXPECT_LE(box.y0, 60u);
  EXPECT_GE(box.x1, 140u);
  EXPECT_GE(box.y1, 80u);
  // Keeps the box from passing by being huge: the bar is 100 wide, so the growth on both sides
  // together must stay below 40.
  EXPECT_LT(box.x1 - box.x0, 140u) << describe(*boxes);
}

// Success with no lines is told apart from failure by pairing detectors with a recogniser that
// fails when it runs. The "blank page" case does have a bar, so its empty answer comes from the
// detector and not from the page.
TEST(TextDetection, RecognitionFailsOrFindsNothingAsTheModelsAnswer) {
  struct Case {
    const char* name;
    std::string detector;
    std::string recogniser;
    bool bar;           // a black bar on the page
    // "?" stands for a failure whose message is not compared; other text must match exactly.
    std::string error;  // empty: success with no lines
  };
  const Case cases[] = {
      // The recogniser would fail if it ran: a page without text never runs it.
      {"blank page", "blank_det.onnx", "wrong_input_rec.onnx", true, ""},
      {"white page", "ink_det.onnx", "wrong_input_rec.onnx", false, ""},
      {"recogniser fails", "ink_det.onnx", "wrong_input_rec.onnx", true, "?"},
      {"map smaller than the input", "short_det.onnx", "gray_rec.onnx", true,
       std::string(ocr_messages::kShortMap)},
  };
  for (const Case& c : cases) {
    Result<std::shared_ptr<OcrEngine>> engine =
        load_ocr_engine(model_folder("answers", c.detector, c.recogniser));
    ASSERT_TRUE(engine) << c.name << ": " << engine.error().display();
    RgbImage page = blank_page(320, 160);
    if (c.bar) fill_rect(page, 40, 60, 140, 80, grey(0));
    Result<std::vector<OcrLine>> lines = ocr_recognize(**engine, page);
    if (c.error.empty()) {
      ASSERT_TRUE(lines) << c.name << ": " << lines.error().display();
      EXPECT_TRUE(lines->empty()) << c.name;
    } else {
      ASSERT_FALSE(lines) << c.name;
      if (c.error != "?") {
        EXPECT_EQ(lines.error().message, c.error) << c.name;
      }
    }
  }
}

}  // namespace
}  // namespace kovra
