#include "imaging/red_seals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/box_text.h"
#include "support/page_drawing.h"

namespace kovra {
namespace {

using testing_support::blank_page;
using testing_support::Colour;
using testing_support::draw_ring;
using testing_support::fill_rect;
using testing_support::kBlack;
using testing_support::kSealRed;

using testing_support::show;

constexpr Colour kPaleRed{180, 150, 160};
constexpr Colour kDarkRed{150, 80, 90};

TEST(RedSeals, PaleRedCountsOnlyNearTheSideEdges) {
  // A block of 7 × 7 cells on a 1240-pixel page, whose side bands are 99 pixels wide.
  struct Case {
    std::string name;
    Colour colour;
    std::uint32_t x;
    std::vector<PixelBox> expected;
  };
  const Case cases[] = {
      {"pale red in the left band", kPaleRed, 12, {{12, 480, 96, 564}}},
      {"pale red in the middle", kPaleRed, 600, {}},
      {"pale red in the right band", kPaleRed, 1140, {{1140, 480, 1224, 564}}},
      {"strong red in the left band", kDarkRed, 12, {{12, 480, 96, 564}}},
      {"strong red in the middle", kDarkRed, 600, {{600, 480, 684, 564}}},
  };
  for (const Case& c : cases) {
    RgbImage page = blank_page(1240, 1000);
    fill_rect(page, c.x, 480, c.x + 84, 564, c.colour);
    EXPECT_EQ(find_red_seals(page), c.expected) << c.name << ": " << show(find_red_seals(page));
  }
}

TEST(RedSeals, RegionsMustSpanTheLeastSideOfTheirPage) {
  // The least side is max(40, W div 16) div 12 cells: 6 cells at W = 1240, 3 cells at W = 600;
  // a region also needs 12 cells.
  struct Case {
    std::uint32_t width;
    std::uint32_t columns, rows;
    bool found;
  };
  const Case cases[] = {
      {1240, 6, 6, true}, {1240, 5, 8, false}, {1240, 8, 5, false},
      {600, 3, 4, true},  {600, 2, 6, false},  {600, 3, 3, false},
  };
  for (const Case& c : cases) {
    RgbImage page = blank_page(c.width, 800);
    const std::uint32_t x = c.width / 24 * 12;  // a cell boundary in the middle
    fill_rect(page, x, 240, x + 12 * c.columns, 240 + 12 * c.rows, kSealRed);
    const std::vector<PixelBox> expected =
        c.found ? std::vector<PixelBox>{{x, 240, x + 12 * c.columns, 240 + 12 * c.rows}}
                : std::vector<PixelBox>{};
    EXPECT_EQ(find_red_seals(page), expected)
        << "W=" << c.width << " block " << c.columns << "x" << c.rows;
  }
}

TEST(RedSeals, NarrowStripsAtTheSideEdgesAreSeals) {
  // On a 1240-pixel page (104 columns) the edge band is 4 cells and an eighth of the page is 155
  // pixels: a strip within the band is a seal cut by the edge whatever its shape, unless it is
  // wider than that eighth and not seal-shaped.
  struct Case {
    std::string name;
    std::uint32_t column, columns, rows;
    bool found;
  };
  const Case cases[] = {
      {"one column inside the left band", 4, 1, 10, true},
      {"one column past the left band", 5, 1, 10, false},
      {"three columns at the right edge", 101, 3, 10, true},
      {"one column inside the right band", 99, 1, 10, true},
      {"one column past the right band", 98, 1, 10, false},
      {"too short for the band", 4, 1, 5, false},
      {"wide and flat at the left edge", 0, 20, 6, false},
      {"wide but seal-shaped at the left edge", 0, 20, 7, true},
  };
  for (const Case& c : cases) {
    RgbImage page = blank_page(1240, 1000);
    const std::uint32_t x0 = 12 * c.column, y0 = 600;
    const std::uint32_t x1 = std::min<std::uint32_t>(x0 + 12 * c.columns, 1240);
    const std::uint32_t y1 = y0 + 12 * c.rows;
    fill_rect(page, x0, y0, x1, y1, kSealRed);
    const std::vector<PixelBox> expected =
        c.found ? std::vector<PixelBox>{{x0, y0, x1, y1}} : std::vector<PixelBox>{};
    EXPECT_EQ(find_red_seals(page), expected) << c.name << ": " << show(find_red_seals(page));
  }
}

TEST(RedSeals, LeftoversJoinASealOnlyWithinItsGapAndLimit) {
  // A seal of 120 × 120 pixels may grow to 180 pixels and reaches 60 pixels around it.
  struct Case {
    std::string name;
    bool seal;
    PixelBox line;
    std::vector<PixelBox> expected;
  };
  const Case cases[] = {
      {"an underline alone", false, {120, 900, 840, 912}, {}},
      {"an underline too long to join", true, {120, 624, 840, 636}, {{480, 480, 600, 600}}},
      {"a short line within reach", true, {480, 624, 600, 636}, {{480, 480, 600, 636}}},
      {"a short line out of reach", true, {480, 672, 600, 684}, {{480, 480, 600, 600}}},
  };
  for (const Case& c : cases) {
    RgbImage page = blank_page(1240, 1000);
    if (c.seal) fill_rect(page, 480, 480, 600, 600, kSealRed);
    fill_rect(page, c.line.x0, c.line.y0, c.line.x1, c.line.y1, kSealRed);
    EXPECT_EQ(find_red_seals(page), c.expected) << c.name << ": " << show(find_red_seals(page));
  }
}

TEST(RedSeals, RingsGiveOneBoxAroundThem) {
  // Each ring: centre, outer radius, thickness and colour; the box must hold the ring's square
  // and may exceed it by the detector's widening (12 % of the radius and 3 pixels of the
  // 400-pixel copy) and the 2-pixel step of its search.
  struct Case {
    std::string name;
    std::uint32_t width, height;
    double cx, cy, radius, thickness;
    Colour colour;
    std::size_t expected_count;
  };
  const Case cases[] = {
      {"a red ring", 1240, 1000, 620, 800, 120, 10, kSealRed, 1},
      {"a black ring", 1240, 1000, 620, 800, 120, 10, kBlack, 1},
      {"a black ring on a narrow page", 600, 900, 300, 400, 60, 6, kBlack, 1},
      {"a ring cut by the left edge", 1240, 1000, -30, 800, 120, 10, kBlack, 1},
      {"a ring cut by the right edge", 1240, 1000, 1270, 800, 120, 10, kBlack, 1},
      {"a small page is searched for rings", 200, 200, 100, 100, 28, 4, kBlack, 1},
      {"a smaller page is not", 199, 200, 100, 100, 28, 4, kBlack, 0},
      {"a lower page is not", 200, 199, 100, 100, 28, 4, kBlack, 0},
  };
  for (const Case& c : cases) {
    RgbImage page = blank_page(c.width, c.height);
    draw_ring(page, c.cx, c.cy, c.radius, c.thickness, c.colour);
    const std::vector<PixelBox> found = find_red_seals(page);
    ASSERT_EQ(found.size(), c.expected_count) << c.name << ": " << show(found);
    if (found.empty()) continue;
    const double scale = c.width / 400.0;
    const double slack = 0.12 * c.radius + 5 * scale;
    const PixelBox& b = found[0];
    const double left = std::max(0.0, c.cx - c.radius), top = c.cy - c.radius;
    const double right = std::min<double>(c.width, c.cx + c.radius), bottom = c.cy + c.radius;
    EXPECT_LE(b.x0, left + 1) << c.name << ": " << show(found);
    EXPECT_LE(b.y0, top + 1) << c.name << ": " << show(found);
    EXPECT_GE(b.x1, right - 1) << c.name << ": " << show(found);
    EXPECT_GE(b.y1, bottom - 1) << c.name << ": " << show(found);
    EXPECT_GE(b.x0, left - slack) << c.name << ": " << show(found);
    EXPECT_GE(b.y0, top - slack) << c.name << ": " << show(found);
    EXPECT_LE(b.x1, right + slack) << c.name << ": " << show(found);
    EXPECT_LE(b.y1, bottom + slack) << c.name << ": " << show(found);
  }
}

TEST(RedSeals, OverlappingSealsAreBothReported) {
  // A red ring with a red block inside it, too far from the rim to join it: two regions, the ring
  // found first (its top row comes first), and no ring box over them.
  RgbImage page = blank_page(1240, 1000);
  draw_ring(page, 620, 800, 120, 10, kSealRed);
  fill_rect(page, 576, 756, 660, 840, kSealRed);
  const std::vector<PixelBox> found = find_red_seals(page);
  ASSERT_EQ(found.size(), 2u) << show(found);
  EXPECT_EQ(found[1], (PixelBox{576, 756, 660, 840})) << show(found);
  EXPECT_TRUE(found[0].x0 <= 576 && found[0].y0 <= 756 && found[0].x1 >= 660 && found[0].y1 >= 840)
      << show(found);
}

TEST(RedSeals, AFilledDiscIsNoRing) {
  RgbImage page = blank_page(1240, 1000);
  draw_ring(page, 620, 800, 120, 120, kBlack);
  EXPECT_EQ(find_red_seals(page), std::vector<PixelBox>{}) << show(find_red_seals(page));
}

TEST(RedSeals, SealBoxesArePaintedWithAnEighthOfTheirHeightAround) {
  struct Case {
    PixelBox box;
    PixelBox painted;
  };
  const Case cases[] = {
      {{100, 100, 200, 180}, {90, 90, 210, 190}},    // 80 high: 10 pixels
      {{100, 100, 200, 105}, {99, 99, 201, 106}},    // 5 high: at least 1 pixel
      {{0, 5, 50, 85}, {0, 0, 60, 95}},              // cut at the top-left corner
      {{380, 370, 400, 400}, {377, 367, 400, 400}},  // cut at the bottom-right corner
      {{50, 60, 50, 60}, {49, 59, 51, 61}},          // an empty box still gets its margin
  };
  for (const Case& c : cases) {
    RgbImage page = blank_page(400, 400);
    paint_seal_box(page, c.box);
    for (std::uint32_t y = 0; y < 400; ++y) {
      for (std::uint32_t x = 0; x < 400; ++x) {
        const bool inside =
            x >= c.painted.x0 && x < c.painted.x1 && y >= c.painted.y0 && y < c.painted.y1;
        ASSERT_EQ(page.pixels[(y * 400 + x) * 3], inside ? 0 : 255)
            << "box (" << c.box.x0 << "," << c.box.y0 << "," << c.box.x1 << "," << c.box.y1
            << ") at " << x << "," << y;
      }
    }
  }
}

TEST(RedSeals, BlackingOutCoversEverySealAndNothingElse) {
  RgbImage page = blank_page(1240, 1000);
  draw_ring(page, 620, 800, 120, 10, kSealRed);
  fill_rect(page, 0, 860, 36, 980, kSealRed);  // a seal cut by the left edge
  const RgbImage before = page;
  black_out_seals(page);
  std::size_t red_left = 0, changed_far_away = 0;
  for (std::uint32_t y = 0; y < page.height; ++y) {
    for (std::uint32_t x = 0; x < page.width; ++x) {
      const std::size_t i = (std::size_t{y} * page.width + x) * 3;
      red_left += page.pixels[i] == kSealRed.r && page.pixels[i + 1] == kSealRed.g;
      const bool far = y < 600 || x > 800 || (x > 60 && x < 440);
      changed_far_away += far && page.pixels[i] != before.pixels[i];
    }
  }
  EXPECT_EQ(red_left, 0u);
  EXPECT_EQ(changed_far_away, 0u);
}

TEST(RedSeals, PagesWithoutSealsStayUnchanged) {
  const RgbImage pages[] = {blank_page(1240, 1000), blank_page(150, 100), blank_page(1, 1, kBlack),
                            RgbImage{}};
  for (const RgbImage& original : pages) {
    EXPECT_TRUE(find_red_seals(original).empty()) << original.width << "x" << original.height;
    RgbImage page = original;
    black_out_seals(page);
    EXPECT_EQ(page.pixels, original.pixels) << original.width << "x" << original.height;
  }
}

}  // namespace
}  // namespace kovra
