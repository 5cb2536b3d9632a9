/*
 * Exercises finding a page's tilt, deciding whether to correct it and rotating the page, mostly on
 * pages drawn here with a known angle. The tilt is looked for on a reduced copy, an angle being
 * scored by how unevenly the dark points fall into rows, and rotating by the angle found makes the
 * lines level again. Angles are in degrees, positive where lines fall to the right.
 */
#include "ocr/deskew.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ocr/ocr_support.h"

namespace kovra {
namespace {

using testing_support::blank_page;
using testing_support::fill_rect;
using testing_support::grey;

// A white page with black strokes 3 pixels thick every 40 rows, tilted by `angle` degrees
// (positive: falling to the right), leaving a margin of 50 pixels on each side.
RgbImage tilted_lines(std::uint32_t width, std::uint32_t height, double angle) {
  RgbImage page = blank_page(width, height);
  const double slope = std::tan(angle * M_PI / 180.0);
  for (std::uint32_t row = 80; row + 80 < height; row += 40) {
    for (std::uint32_t x = 50; x + 50 < width; ++x) {
      // The tilt pivots on the middle column, so at 3 degrees a stroke on a 900-pixel page strays
      // about 21 rows from `row` at either end, well inside the 80 rows kept free above and below.
      const double y = row + slope * (static_cast<double>(x) - width / 2.0);
      const auto top = static_cast<std::uint32_t>(std::lround(y));
      fill_rect(page, x, top, x + 1, top + 3, grey(0));
    }
  }
  return page;
}

TEST(Deskew, SearchesOnACopyAtMostAThousandPixelsLong) {
  struct Case {
    std::uint32_t width, height, reduced_width, reduced_height;
  };
  const Case cases[] = {
      {3000, 2000, 1000, 666},  // 666.66 truncated
      {2000, 3000, 666, 1000},
      {1654, 2339, 707, 999},  // the 32-bit scale times 2339 falls just below 1000
      {1000, 400, 1000, 400},
      {300, 200, 300, 200},
  };
  for (const Case& c : cases) {
    const DeskewSize size = ocr_deskew_size(c.width, c.height);
    EXPECT_EQ(size.width, c.reduced_width) << c.width << "x" << c.height;
    EXPECT_EQ(size.height, c.reduced_height) << c.width << "x" << c.height;
  }
}

TEST(Deskew, FindsTheTiltOfTheLines) {
  struct Case {
    double drawn;
    float low, high;
  };
  // The level page must give exactly 0; the others may miss by 0.1 degrees.
  const Case cases[] = {
      {3.0, 2.9f, 3.1f},
      {-2.0, -2.1f, -1.9f},
      {1.0, 0.9f, 1.1f},
      {0.0, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    const float angle = ocr_deskew(tilted_lines(900, 700, c.drawn));
    EXPECT_GE(angle, c.low) << c.drawn;
    EXPECT_LE(angle, c.high) << c.drawn;
  }
}

TEST(Deskew, PagesWithTooLittleInkAreStraight) {
  struct Case {
    const char* name;
    RgbImage page;
  };
  // A page this small is not reduced, so the pixels drawn are the pixels counted.
  RgbImage few = blank_page(400, 300);
  fill_rect(few, 10, 10, 209, 11, grey(0));  // 199 dark pixels
  RgbImage enough = blank_page(400, 300);
  fill_rect(enough, 10, 10, 210, 11, grey(0));  // 200, in one straight row
  const Case cases[] = {
      {"white", blank_page(3000, 2000)},
      {"199 dark pixels", few},
      {"200 dark pixels in a row", enough},
      {"empty", RgbImage{}},
  };
  for (const Case& c : cases) EXPECT_EQ(ocr_deskew(c.page), 0.0f) << c.name;
}

TEST(Deskew, PagesAreRotatedFromATiltOf015Degrees) {
  struct Case {
    float angle;
    bool rotated;
  };
  // The limit itself counts as tilted, and the sign does not matter.
  const Case cases[] = {{0.14f, false},  {0.16f, true}, {0.15f, true}, {-0.16f, true},
                        {-0.14f, false}, {0.0f, false}, {3.0f, true}};
  for (const Case& c : cases) EXPECT_EQ(ocr_should_rotate(c.angle), c.rotated) << c.angle;
}

TEST(Deskew, ScoreIsTheSpreadOfTheRowProfile) {
  struct Case {
    std::vector<DarkPoint> points;
    float angle;
    double score;
  };
  // A 10 × 10 page has 40 bins; a point at y = 0 lands in bin 20 at angle 0.
  const std::vector<DarkPoint> row = {{-2, 0}, {-1, 0}, {0, 0}, {1, 0}, {2, 0}};
  // Five points in one bin have a mean of 5 / 40 = 0.125 and score 24.375; two points in two bins
  // have a mean of 0.05 and score 1.9. Rows that line up therefore stand out.
  const Case cases[] = {
      {row, 0.0f, (5 - 0.125) * (5 - 0.125) + 39 * 0.125 * 0.125},
      {{{0, 0}, {0, 1}}, 0.0f, 2 * 0.95 * 0.95 + 38 * 0.05 * 0.05},
      {{}, 0.0f, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ocr_deskew_score(c.points, 10, 10, c.angle), c.score, 1e-9) << c.points.size();
  }
}

TEST(Deskew, RotationStraightensTheLinesAndLeavesWhiteCorners) {
  const RgbImage tilted = tilted_lines(900, 700, 3.0);
  const RgbImage straight = ocr_rotate(tilted, 3.0f);
  EXPECT_EQ(straight.width, tilted.width);
  EXPECT_EQ(straight.height, tilted.height);
  EXPECT_NEAR(ocr_deskew(straight), 0.0f, 0.05f);

  const RgbImage black = ocr_rotate(blank_page(200, 100, grey(0)), 3.0f);
  struct Case {
    std::uint32_t x, y;
    std::uint8_t level;
  };
  // Corners turn white because their source lies outside the black page, while the middle stays
  // black.
  const Case cases[] = {{0, 0, 255}, {199, 99, 255}, {100, 50, 0}, {199, 0, 255}, {0, 99, 255}};
  for (const Case& c : cases) {
    EXPECT_EQ(black.pixels[(c.y * 200 + c.x) * 3], c.level) << c.x << "," << c.y;
  }
}

TEST(Deskew, RotationByZeroNeverSamplesTheLastRowOrColumn) {
  RgbImage page = blank_page(5, 4, grey(7));
  const RgbImage same = ocr_rotate(page, 0.0f);
  for (std::uint32_t y = 0; y < 4; ++y) {
    for (std::uint32_t x = 0; x < 5; ++x) {
      // Even unrotated, the last column and row come out white, so 4 × 3 of the 20 pixels keep
      // their 7.
      const std::uint8_t expected = x == 4 || y == 3 ? 255 : 7;
      EXPECT_EQ(same.pixels[(y * 5 + x) * 3], expected) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace kovra
