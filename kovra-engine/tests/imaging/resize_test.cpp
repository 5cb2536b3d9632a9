#include "imaging/resize.h"

#include <gtest/gtest.h>

#include <vector>

namespace kovra {
namespace {

TEST(Resize, KeepsFlatColoursAndAveragesWhenShrinking) {
  struct Case {
    RgbImage image;
    std::uint32_t width, height;
    std::vector<std::uint8_t> expected;  // empty: every pixel equals the source's first pixel
  };
  RgbImage flat{30, 20, {}};
  for (int i = 0; i < 30 * 20; ++i) flat.pixels.insert(flat.pixels.end(), {10, 200, 90});
  const RgbImage black_white{2, 1, {0, 0, 0, 255, 255, 255}};
  const Case cases[] = {
      {flat, 10, 7, {}},
      {flat, 45, 33, {}},
      {flat, 1, 1, {}},
      {black_white, 1, 1, {128, 128, 128}},
  };
  for (const Case& c : cases) {
    const RgbImage out = resize_triangle(c.image, c.width, c.height);
    ASSERT_EQ(out.width, c.width);
    ASSERT_EQ(out.height, c.height);
    ASSERT_EQ(out.pixels.size(), std::size_t{c.width} * c.height * 3);
    if (c.expected.empty()) {
      for (std::size_t i = 0; i < out.pixels.size(); ++i) {
        ASSERT_EQ(out.pixels[i], c.image.pixels[i % 3])
            << c.image.width << "x" << c.image.height << " to " << c.width << "x" << c.height;
      }
    } else {
      EXPECT_EQ(out.pixels, c.expected) << c.image.width << "x" << c.image.height;
    }
  }
}

TEST(Resize, AStripeKeepsItsPlace) {
  // A black column at the left third of a white image stays in the left third.
  RgbImage image{300, 10, std::vector<std::uint8_t>(300 * 10 * 3, 255)};
  for (std::uint32_t y = 0; y < 10; ++y) {
    for (std::uint32_t x = 90; x < 110; ++x) {
      for (int k = 0; k < 3; ++k) image.pixels[(y * 300 + x) * 3 + k] = 0;
    }
  }
  const RgbImage out = resize_triangle(image, 30, 1);
  for (std::uint32_t x = 0; x < 30; ++x) {
    const bool stripe = x >= 9 && x < 11;
    if (stripe) {
      EXPECT_LT(out.pixels[x * 3], 100) << "column " << x;
    } else if (x < 8 || x > 11) {
      EXPECT_EQ(out.pixels[x * 3], 255) << "column " << x;
    }
  }
}

}  // namespace
}  // namespace kovra
