/*
 * Tests QR code handling in stages: turning a page into grey levels, turning a detected grid into
 * a box on the page, finding codes on drawn pages, and painting them black. The first two call the
 * single steps with hand-made input, while the others draw a code and go through find_qr_codes or
 * black_out_qr_codes. Pages without codes must come out unchanged.
 */
#include "imaging/qr_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/box_text.h"
#include "support/page_drawing.h"

namespace kovra {
namespace {

using testing_support::blank_page;
using testing_support::Colour;
using testing_support::draw_qr_code;
using testing_support::fill_rect;
using testing_support::kBlack;

using testing_support::show;

// Corners run clockwise from the top left; the grid test relies on corners 0 and 2 being opposite.
QrGrid square_grid(int x0, int y0, int x1, int y1) {
  return QrGrid{{{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}}};
}

// The expected greys agree with weights of 30, 59 and 11 in 100, fractions dropped: 200, 30, 40
// gives 8210 / 100 = 82, and a blue of 9 gives 99 / 100 = 0.
TEST(QrCodes, TheDetectorSeesGreyLevelsOfTheWeights) {
  struct Case {
    Colour colour;
    std::uint8_t grey;
  };
  const Case cases[] = {
      {{255, 255, 255}, 255}, {{0, 0, 0}, 0}, {{200, 30, 40}, 82}, {{1, 1, 1}, 1},
      {{10, 0, 0}, 3},        {{0, 0, 9}, 0}, {{0, 255, 0}, 150},  {{128, 128, 128}, 128},
  };
  for (const Case& c : cases) {
    const RgbImage image = blank_page(2, 1, c.colour);
    const QrGreyImage grey = prepare_qr_image(2, 1, image);
    ASSERT_EQ(grey.grey.size(), 2u);
    EXPECT_EQ(grey.grey[0], c.grey)
        << int{c.colour.r} << "," << int{c.colour.g} << "," << int{c.colour.b};
  }
}

TEST(QrCodes, GridsBecomeBoxesWithTheirMargin) {
  // Each grid's area on the page is filled dark from `dark_top` down to `dark_bottom` (rows of the
  // page) across its width, so that the blank-row test sees what the case wants.
  struct Case {
    std::string name;
    std::uint32_t width, height;
    QrGrid grid;
    // Page pixels for each pixel of the grid's picture: at scale 2 a corner at 50 lies at 100 on
    // the page.
    float scale;
    int dark_top, dark_bottom;
    std::optional<PixelBox> expected;
  };
  // The margin is 8 % of the side but at least 4 pixels: 100 gives 8, while 40 would give 3.2 and
  // gets 4. Boxes are clipped to the page. A grid with 14 blank rows in 100 is kept, one with 20
  // is dropped, and one 8 pixels high skips that test.
  const Case cases[] = {
      {"100 pixels: a margin of 8", 600, 400, square_grid(100, 100, 200, 200), 1, 100, 200,
       PixelBox{92, 92, 208, 208}},
      {"40 pixels: the least margin", 600, 400, square_grid(100, 100, 140, 140), 1, 100, 140,
       PixelBox{96, 96, 144, 144}},
      {"scaled back to the page", 3200, 2400, square_grid(50, 50, 100, 100), 2, 100, 200,
       PixelBox{92, 92, 208, 208}},
      {"at the top-left corner", 600, 400, square_grid(0, 0, 50, 50), 1, 0, 50,
       PixelBox{0, 0, 54, 54}},
      {"at the bottom-right corner", 600, 400, square_grid(540, 340, 600, 400), 1, 340, 400,
       PixelBox{535, 335, 600, 400}},
      {"over a blank area", 600, 400, square_grid(100, 100, 200, 200), 1, 0, 0, std::nullopt},
      {"14 % blank rows", 600, 400, square_grid(100, 100, 200, 200), 1, 100, 186,
       PixelBox{92, 92, 208, 208}},
      {"20 % blank rows", 600, 400, square_grid(100, 100, 200, 200), 1, 100, 180, std::nullopt},
      {"8 pixels: not tested", 600, 400, square_grid(10, 10, 18, 18), 1, 0, 0,
       PixelBox{6, 6, 22, 22}},
  };
  for (const Case& c : cases) {
    RgbImage page = blank_page(c.width, c.height);
    const auto& corners = c.grid.corners;
    // When `dark_top` equals `dark_bottom` nothing is painted and the area stays blank.
    fill_rect(page, static_cast<std::int64_t>(corners[0].x * c.scale), c.dark_top,
              static_cast<std::int64_t>(corners[2].x * c.scale), c.dark_bottom, kBlack);
    const std::optional<PixelBox> box = qr_grid_box(c.grid, c.scale, page);
    EXPECT_EQ(box, c.expected) << c.name << ": " << (box ? show({*box}) : "none");
  }
}

TEST(QrCodes, AVersionOneCodeOnAPageGivesOneBox) {
  // The box holds the code (21 modules) with its margin of 8 % of the code's side, at least 4
  // pixels; the detector's corners may sit up to a module off the code's edge.
  struct Case {
    std::string name;
    std::uint32_t width, height;
    std::uint32_t x, y, module;
  };
  const Case cases[] = {
      {"on an A4 page at 150 dpi", 1240, 1754, 500, 600, 5},
      {"on a page searched at half size", 3200, 2400, 1000, 1200, 10},
      {"at the top-left corner", 800, 600, 0, 0, 6},
      {"at the bottom-right corner", 800, 600, 674, 474, 6},
      {"small", 600, 400, 100, 100, 2},
  };
  for (const Case& c : cases) {
    RgbImage page = blank_page(c.width, c.height);
    draw_qr_code(page, c.x, c.y, c.module);
    const std::vector<PixelBox> found = find_qr_codes(page);
    ASSERT_EQ(found.size(), 1u) << c.name << ": " << show(found);
    const double side = 21.0 * c.module;
    const double margin = std::max(4.0, 0.08 * side);
    // One module for the detector's corner, 8 % of it for the margin that shifts along, and a
    // pixel for rounding: 6.4 pixels for modules of 5.
    const double slack = c.module + 0.08 * c.module + 1;
    const PixelBox& b = found[0];
    const auto near = [&](double got, double want) { return std::abs(got - want) <= slack; };
    // The wanted edges are clipped to the page like the box itself. At the bottom-right corner 674
    // + 21 × 6 = 800, so the code touches the edge and has no margin there.
    EXPECT_TRUE(near(b.x0, std::max(0.0, c.x - margin))) << c.name << ": " << show(found);
    EXPECT_TRUE(near(b.y0, std::max(0.0, c.y - margin))) << c.name << ": " << show(found);
    EXPECT_TRUE(near(b.x1, std::min<double>(c.width, c.x + side + margin)))
        << c.name << ": " << show(found);
    EXPECT_TRUE(near(b.y1, std::min<double>(c.height, c.y + side + margin)))
        << c.name << ": " << show(found);
  }
}

TEST(QrCodes, BlackingOutCoversTheCode) {
  RgbImage page = blank_page(1240, 1754);
  draw_qr_code(page, 500, 600, 5);
  black_out_qr_codes(page);
  // The code covers 21 × 5 = 105 pixels a side, hence rows 600 to 704 and columns 500 to 604. The
  // pixel checked after the loops lies well outside and must still be white.
  for (std::uint32_t y = 600; y < 705; ++y) {
    for (std::uint32_t x = 500; x < 605; ++x) {
      ASSERT_EQ(page.pixels[(std::size_t{y} * page.width + x) * 3], 0) << x << "," << y;
    }
  }
  EXPECT_EQ(page.pixels[(std::size_t{400} * page.width + 300) * 3], 255);
}

TEST(QrCodes, PagesWithoutCodesStayUnchanged) {
  RgbImage text_page = blank_page(1240, 1754);
  // Thirty black bars, 20 pixels high and 40 apart, stand in for lines of text.
  for (int line = 0; line < 30; ++line) {
    fill_rect(text_page, 100, 100 + 40 * line, 1100, 120 + 40 * line, kBlack);
  }
  // The last two pages, 3 pixels wide and without any pixels, try sizes where scaling or indexing
  // could go wrong.
  const RgbImage pages[] = {blank_page(1240, 1754), text_page, blank_page(3, 5000), RgbImage{}};
  for (const RgbImage& original : pages) {
    EXPECT_TRUE(find_qr_codes(original).empty()) << original.width << "x" << original.height;
    RgbImage page = original;
    black_out_qr_codes(page);
    EXPECT_EQ(page.pixels, original.pixels) << original.width << "x" << original.height;
  }
}

}  // namespace
}  // namespace kovra
