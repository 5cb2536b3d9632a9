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

TEST(Resize, RowsKeepTheirOrderAndPlaceDownTheImage) {
  // A vertical ramp stays a ramp, whether the image shrinks a little, shrinks a lot (long
  // filters) or grows, and a dark band across the image stays at its height.
  constexpr std::uint32_t kWidth = 4, kHeight = 300;
  RgbImage ramp{kWidth, kHeight, {}};
  RgbImage band{kWidth, kHeight, std::vector<std::uint8_t>(kWidth * kHeight * 3, 255)};
  for (std::uint32_t y = 0; y < kHeight; ++y) {
    const auto value = static_cast<std::uint8_t>(y * 255 / (kHeight - 1));
    for (std::uint32_t i = 0; i < kWidth * 3; ++i) ramp.pixels.push_back(value);
    if (y >= 90 && y < 120) {
      for (std::uint32_t i = 0; i < kWidth * 3; ++i) band.pixels[y * kWidth * 3 + i] = 0;
    }
  }
  for (const std::uint32_t height : {7u, 30u, 150u, 299u, 900u}) {
    const RgbImage out = resize_triangle(ramp, kWidth, height);
    for (std::uint32_t y = 1; y < height; ++y) {
      ASSERT_LE(out.pixels[(y - 1) * kWidth * 3], out.pixels[y * kWidth * 3])
          << "height " << height << ", row " << y;
    }
    if (height < 30) continue;  // the band is thinner than the filter: it only greys
    const RgbImage marked = resize_triangle(band, kWidth, height);
    const auto at = [&](double share) {
      return marked.pixels[static_cast<std::size_t>(share * height) * kWidth * 3];
    };
    EXPECT_LT(at(0.35), 100) << "height " << height;  // the middle of the band
    EXPECT_EQ(at(0.1), 255) << "height " << height;
    EXPECT_EQ(at(0.7), 255) << "height " << height;
  }
}

}  // namespace
}  // namespace kovra
