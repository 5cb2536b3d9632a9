// Recognition with the real models that scripts/setup prepares, on pages rendered here.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "kovra/ocr.h"
#include "kovra/text.h"
#include "ocr/deskew.h"
#include "ocr/ocr_engine.h"
#include "ocr/ocr_support.h"
#include "ocr/text_detection.h"
#include "ocr/text_recognition.h"

namespace kovra {
namespace {

using testing_support::on_page;
using testing_support::real_models;
using testing_support::render_text;

// These lines are both drawn on the pages and expected back, so an edit changes the two sides
// together.
const std::vector<std::string> kLines = {
    "甲方：北京星河科技有限公司",
    "合同编号：HT2024-0815",
    "联系电话：13812345678",
    "签订日期：二〇二四年八月十五日",
};

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The real engine, loaded once for the whole test binary.
const OcrEngine& real_engine() {
  // The load runs on the first call only, and a failure is kept as a null pointer, so it is
  // reported once and not tried again. ADD_FAILURE is used because gtest's fatal assertions need a
  // function that returns void.
  static const std::shared_ptr<OcrEngine> engine = [] {
    Result<std::shared_ptr<OcrEngine>> loaded = load_ocr_engine(real_models());
    if (!loaded) {
      ADD_FAILURE() << "run scripts/setup: " << loaded.error().display();
      return std::shared_ptr<OcrEngine>();
    }
    return *loaded;
  }();
  // Stops each test that needs the engine before a null pointer is dereferenced; gtest by default
  // turns the exception into a failure of that test.
  if (!engine) throw std::runtime_error("no recognition models");
  return *engine;
}

// The four lines in Noto Sans CJK on a white 1400 × 500 page.
RgbImage four_line_page() {
  const RgbImage text = render_text(joined(kLines), "Noto Sans CJK SC 40");
  EXPECT_GT(text.width, 0u) << "pango-view could not render the page";
  // With offsets of 60 and 30 these limits keep the text on the page: 60 + 1300 = 1360 of 1400
  // columns, 30 + 450 = 480 of 500 rows.
  EXPECT_LE(text.width, 1300u);
  EXPECT_LE(text.height, 450u);
  return on_page(text, 1400, 500, 60, 30);
}

std::string texts(const std::vector<OcrLine>& lines) {
  std::string all;
  for (const OcrLine& line : lines) {
    all += line.text + " (" + std::to_string(line.confidence) + ")\n";
  }
  return all;
}

void expect_reads_every_line(const std::vector<OcrLine>& lines, const std::string& page) {
  for (const std::string& expected : kLines) {
    bool found = false;
    for (const OcrLine& line : lines) {
      // Finding the expected text inside a longer line is enough, and lines without it are passed
      // over.
      if (line.text.find(expected) == std::string::npos) continue;
      found = true;
      EXPECT_GT(line.confidence, 0.9f) << page << ": " << expected;
      // One position for each character, not for each byte: 甲 is three bytes of UTF-8 but one
      // character.
      EXPECT_EQ(line.char_xs.size(), utf8_length(line.text)) << page << ": " << line.text;
    }
    EXPECT_TRUE(found) << page << ": " << expected << " not in\n" << texts(lines);
  }
}

TEST(RealModels, ReadTheLinesOfARenderedPage) {
  const RgbImage page = four_line_page();
  // Below the rotation limit the page is read without being redrawn, which is what makes the pixel
  // comparison further down hold.
  EXPECT_FALSE(ocr_should_rotate(ocr_deskew(page)));
  Result<OcrPage> read = ocr_recognize_page(real_engine(), page);
  ASSERT_TRUE(read) << read.error().display();
  EXPECT_EQ(read->image.pixels, page.pixels);  // read as it is
  const std::vector<OcrLine>& lines = read->lines;
  expect_reads_every_line(lines, "straight page");
  for (const OcrLine& line : lines) {
    EXPECT_LE(line.x1, page.width) << line.text;
    EXPECT_LE(line.y1, page.height) << line.text;
  }
}

TEST(RealModels, StraightenATiltedPageAndReadTheSameLines) {
  // Rotating back by -3 degrees tilts straight lines by 3 degrees, falling to the right.
  const RgbImage tilted = ocr_rotate(four_line_page(), -3.0f);
  const float angle = ocr_deskew(tilted);
  EXPECT_GE(angle, 2.7f);
  EXPECT_LE(angle, 3.2f);
  Result<OcrPage> page = ocr_recognize_page(real_engine(), tilted);
  ASSERT_TRUE(page) << page.error().display();
  EXPECT_NE(page->image.pixels, tilted.pixels);  // the lines are read on the straightened copy
  // Equal sizes do not make the two images interchangeable: the lines' boxes belong to the
  // straightened one.
  EXPECT_EQ(page->image.width, tilted.width);
  EXPECT_EQ(page->image.height, tilted.height);
  expect_reads_every_line(page->lines, "tilted page");
}

TEST(RealModels, BatchesOnSeveralThreadsReadAsOneThreadDoes) {
  std::vector<std::string> many;
  for (int i = 0; i < 5; ++i) many.insert(many.end(), kLines.begin(), kLines.end());
  const RgbImage text = render_text(joined(many), "Noto Sans CJK SC 24");
  const RgbImage page = on_page(text, 1654, 2339, 100, 100);
  Result<std::vector<PixelBox>> boxes = detect_line_boxes(real_engine(), page);
  ASSERT_TRUE(boxes) << boxes.error().display();
  // More than two batches means at least three, so both thread counts below have work to share;
  // with a single batch the comparison would prove little.
  ASSERT_GT(boxes->size(), kRecognitionBatch * 2);
  Result<std::vector<OcrLine>> serial = recognize_lines(real_engine(), page, *boxes, 1);
  ASSERT_TRUE(serial) << serial.error().display();
  for (unsigned threads : {2u, 4u}) {
    Result<std::vector<OcrLine>> parallel = recognize_lines(real_engine(), page, *boxes, threads);
    ASSERT_TRUE(parallel) << parallel.error().display();
    // Sizes are settled first because the loop indexes both vectors.
    ASSERT_EQ(parallel->size(), serial->size()) << threads;
    for (std::size_t i = 0; i < serial->size(); ++i) {
      // Floats are compared exactly: the thread count may change neither what a line is read as
      // nor its place in the result.
      const OcrLine& a = (*serial)[i];
      const OcrLine& b = (*parallel)[i];
      EXPECT_EQ(b.text, a.text) << threads << " #" << i;
      EXPECT_EQ(b.char_xs, a.char_xs) << threads << " #" << i;
      EXPECT_EQ(b.confidence, a.confidence) << threads << " #" << i;
      EXPECT_EQ(b.x0, a.x0) << threads << " #" << i;
    }
  }
}

}  // namespace
}  // namespace kovra
