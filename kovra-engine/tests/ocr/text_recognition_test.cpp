#include "ocr/text_recognition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "kovra/ocr.h"
#include "ocr/ocr_support.h"

namespace kovra {
namespace {

using testing_support::blank_page;
using testing_support::fill_rect;
using testing_support::grey;
using testing_support::model_folder;

// Classes of the decoding tests: 5 is "e", 7 holds two code points.
const std::vector<std::string> kClasses = {"", "a", "b", "c", "d", "e", "f", "甲乙", " "};
constexpr std::size_t kClassCount = 10;  // the model may answer more classes than the table
constexpr int kBlank = 0;

// Logits of one crop: at step t, class `sequence[t]` scores 10 and every other class 0.
std::vector<float> logits_of(const std::vector<int>& sequence) {
  std::vector<float> logits(sequence.size() * kClassCount, 0.0f);
  for (std::size_t t = 0; t < sequence.size(); ++t) {
    logits[t * kClassCount + static_cast<std::size_t>(sequence[t])] = 10.0f;
  }
  return logits;
}

// The probability of a class scoring 10 against nine at 0.
const float kSure = 1.0f / (1.0f + 9.0f * std::exp(-10.0f));

TEST(TextRecognition, CropsAre48HighAndProportionallyWide) {
  struct Case {
    PixelBox box;
    std::uint32_t width;
  };
  const Case cases[] = {
      {{0, 0, 600, 40}, 720},    // ⌈15 × 48⌉
      {{0, 0, 10, 40}, 12},      // ⌈0.25 × 48⌉
      {{0, 0, 3, 40}, 8},        // ⌈3.6⌉ = 4, raised to 8
      {{0, 0, 5000, 10}, 3200},  // at most 3200
      {{0, 5, 10, 5}, 480},      // a height of 0 counts as 1
      {{0, 0, 7, 3}, 112},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(crop_width(c.box), c.width) << c.box.x1 - c.box.x0 << "x" << c.box.y1 - c.box.y0;
  }
}

TEST(TextRecognition, CropsAreCutOutOfThePageAndClipped) {
  RgbImage page = blank_page(100, 60);
  fill_rect(page, 20, 10, 40, 30, grey(0));
  struct Case {
    PixelBox box;
    std::uint32_t width;
    std::uint8_t corner;  // the crop's top-left level
  };
  const Case cases[] = {
      {{20, 10, 40, 30}, 48, 0},
      {{80, 40, 140, 80}, 72, 255},  // reaching past the page: clipped, scaled as given
  };
  for (const Case& c : cases) {
    const RgbImage crop = line_crop(page, c.box);
    EXPECT_EQ(crop.width, c.width) << c.box.x0;
    EXPECT_EQ(crop.height, kCropHeight) << c.box.x0;
    ASSERT_FALSE(crop.pixels.empty()) << c.box.x0;
    EXPECT_EQ(crop.pixels[0], c.corner) << c.box.x0;
  }
  EXPECT_TRUE(line_crop(page, {100, 0, 140, 40}).pixels.empty());
}

TEST(TextRecognition, BatchesAreAtLeast320WideWithZerosRightOfEachCrop) {
  struct Case {
    std::vector<std::uint32_t> widths;
    std::uint32_t batch;
  };
  const Case cases[] = {{{200}, 320}, {{200, 500, 321}, 500}, {{}, 320}, {{8, 8}, 320}};
  for (const Case& c : cases) EXPECT_EQ(batch_width(c.widths), c.batch) << c.widths.size();

  RgbImage first = blank_page(200, kCropHeight, grey(255));
  first.pixels[0] = 0;  // red of the top-left pixel
  const RgbImage second = blank_page(100, kCropHeight, grey(51));
  const std::vector<RgbImage> crops = {first, second};
  const std::vector<float> input = batch_input(crops, 320);
  ASSERT_EQ(input.size(), 2u * 3 * 48 * 320);
  const auto at = [&](std::size_t k, std::size_t c, std::size_t y, std::size_t x) {
    return input[((k * 3 + c) * 48 + y) * 320 + x];
  };
  struct Value {
    std::size_t k, c, y, x;
    float expected;
  };
  const Value values[] = {
      {0, 0, 0, 0, 1.0f},   // plane 0 is blue
      {0, 2, 0, 0, -1.0f},  // plane 2 is red
      {0, 1, 47, 199, 1.0f},
      {0, 1, 47, 200, 0.0f},  // right of the crop
      {1, 0, 10, 99, (51 / 255.0f - 0.5f) * 2.0f},
      {1, 2, 10, 100, 0.0f},
      {1, 2, 47, 319, 0.0f},
  };
  for (const Value& v : values) {
    EXPECT_FLOAT_EQ(at(v.k, v.c, v.y, v.x), v.expected)
        << v.k << " " << v.c << " " << v.y << " " << v.x;
  }
}

TEST(TextRecognition, GreedyDecodingMergesRepeatsAndDropsBlanks) {
  struct Case {
    std::vector<int> sequence;
    std::string text;
    std::size_t positions;
    float confidence;
  };
  const Case cases[] = {
      {{kBlank, 5, 5, kBlank, 5}, "ee", 2, kSure},
      {{5, 5, 7}, "e甲乙", 3, kSure},  // two code points, two positions
      {{9, 9, 1}, "a", 1, kSure},      // a class past the table emits nothing
      {{1, 9, 1}, "aa", 2, kSure},     // but still separates repeats
      {{kBlank, kBlank}, "", 0, 0.0f},
      {{}, "", 0, 0.0f},
      {{8}, " ", 1, kSure},
  };
  const PixelBox box{100, 10, 200, 50};
  for (const Case& c : cases) {
    const std::vector<float> logits = logits_of(c.sequence);
    const OcrLine line =
        decode_line(logits, c.sequence.size(), kClassCount, kClasses, box, 160, 320);
    EXPECT_EQ(line.text, c.text) << c.sequence.size() << " steps";
    EXPECT_EQ(line.char_xs.size(), c.positions) << c.text;
    EXPECT_FLOAT_EQ(line.confidence, c.confidence) << c.text;
    EXPECT_EQ(line.x0, box.x0);
    EXPECT_EQ(line.y1, box.y1);
  }
}

TEST(TextRecognition, CharactersSitAtTheCentreOfTheirStepsInsideTheBox) {
  // Four steps over a batch 320 wide: each step is 80 batch columns, 50 box pixels for a crop of
  // 160 columns over a box 100 wide.
  struct Case {
    std::vector<int> sequence;
    std::vector<float> xs;
  };
  const Case cases[] = {
      {{kBlank, 1, kBlank, kBlank}, {175.0f}},          // step 1: (1.5 × 80) × 100 / 160 + 100
      {{1, 1, kBlank, kBlank}, {150.0f}},               // steps 0 to 1: centre 1.5 − 0.5 = 1
      {{kBlank, kBlank, kBlank, 7}, {200.0f, 200.0f}},  // past the box: clamped to x1
      {{2, kBlank, 3, kBlank}, {125.0f, 200.0f}},
  };
  const PixelBox box{100, 10, 200, 50};
  for (const Case& c : cases) {
    const std::vector<float> logits = logits_of(c.sequence);
    const OcrLine line = decode_line(logits, 4, kClassCount, kClasses, box, 160, 320);
    ASSERT_EQ(line.char_xs.size(), c.xs.size()) << line.text;
    for (std::size_t i = 0; i < c.xs.size(); ++i) {
      EXPECT_FLOAT_EQ(line.char_xs[i], c.xs[i]) << line.text << " #" << i;
    }
  }
}

TEST(TextRecognition, BestClassIsTheFirstOfTheLargest) {
  const float lowest = std::numeric_limits<float>::lowest();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<float> step;  // kClassCount values
    std::string text;
  };
  const Case cases[] = {
      {"tie keeps the lower class", {0, 0, 3, 3, 0, 0, 0, 0, 0, 0}, "b"},
      {"all lowest is blank", std::vector<float>(kClassCount, lowest), ""},
      {"all NaN is blank", std::vector<float>(kClassCount, nan), ""},
      {"NaN is passed over", {nan, nan, nan, nan, 1, nan, nan, nan, nan, nan}, "d"},
  };
  for (const Case& c : cases) {
    const OcrLine line = decode_line(c.step, 1, kClassCount, kClasses, {0, 0, 10, 10}, 12, 320);
    EXPECT_EQ(line.text, c.text) << c.name;
  }
}

TEST(TextRecognition, OnlyConfidentNonBlankLinesAreKept) {
  struct Case {
    std::string text;
    float confidence;
    bool kept;
  };
  const Case cases[] = {
      {"a", 0.9f, true},   {"a", 0.5f, false},          {"a", std::nextafter(0.5f, 1.0f), true},
      {" ", 0.99f, false}, {"\u3000 \t", 0.99f, false}, {"", 0.99f, false},
      {" x ", 0.6f, true},
  };
  for (const Case& c : cases) {
    OcrLine line;
    line.text = c.text;
    line.confidence = c.confidence;
    EXPECT_EQ(keep_line(line), c.kept) << "\"" << c.text << "\" " << c.confidence;
  }
}

TEST(TextRecognition, BoxesAreReadByAspectRatioAndAnsweredInTheirOrder) {
  // Eleven gray boxes: the tiny recogniser reads a box's gray level as one letter ("a" for 0,
  // "b" for 20, ...). Their widths give an aspect-ratio order unlike the detection order, and
  // eleven boxes make a batch of 8 and one of 3.
  const std::uint32_t widths[] = {400, 40, 300, 80, 200, 120, 360, 60, 240, 160, 20};
  RgbImage page = blank_page(500, 600);
  std::vector<PixelBox> boxes;
  for (std::uint32_t k = 0; k < 11; ++k) {
    const PixelBox box{10, 10 + k * 50, 10 + widths[k], 50 + k * 50};
    fill_rect(page, box.x0, box.y0, box.x1, box.y1, grey(static_cast<std::uint8_t>(20 * k)));
    boxes.push_back(box);
  }
  const std::vector<std::size_t> order = recognition_order(boxes);
  EXPECT_EQ(order, (std::vector<std::size_t>{10, 1, 7, 3, 5, 9, 4, 8, 2, 6, 0}));

  Result<std::shared_ptr<OcrEngine>> engine =
      load_ocr_engine(model_folder("gray", "blank_det.onnx", "gray_rec.onnx"));
  ASSERT_TRUE(engine) << engine.error().display();
  for (unsigned threads : {1u, 2u, 8u}) {
    Result<std::vector<OcrLine>> lines = recognize_lines(**engine, page, boxes, threads);
    ASSERT_TRUE(lines) << threads << ": " << lines.error().display();
    ASSERT_EQ(lines->size(), boxes.size()) << threads;
    for (std::size_t k = 0; k < boxes.size(); ++k) {
      const OcrLine& line = (*lines)[k];
      EXPECT_EQ(line.text, std::string(1, static_cast<char>('a' + k))) << threads << " #" << k;
      EXPECT_EQ(line.x1, boxes[k].x1) << threads << " #" << k;
      EXPECT_GT(line.confidence, 0.99f) << threads << " #" << k;
    }
  }
}

TEST(TextRecognition, EqualRatiosKeepTheDetectionOrder) {
  // Ratios 10, 5, 10, 5 and 10 (a height of 0 counts as 1).
  const std::vector<PixelBox> boxes = {
      {0, 0, 100, 10}, {0, 0, 50, 10}, {0, 0, 200, 20}, {0, 0, 5, 1}, {0, 0, 10, 0}};
  EXPECT_EQ(recognition_order(boxes), (std::vector<std::size_t>{1, 3, 0, 2, 4}));
}

}  // namespace
}  // namespace kovra
