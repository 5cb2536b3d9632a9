/*
 * Encodes RGB pictures with encode_png and decodes them again with libpng's simplified API, so the
 * check does not rest on this project's own decoder. A second test hands over pixel buffers that
 * do not fit the stated size and expects an error.
 */
#include "imaging/png_encoder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "imaging/messages.h"

namespace kovra {
namespace {

// Every pixel a different colour, so that a swapped channel, row or column shows.
RgbImage gradient(std::uint32_t width, std::uint32_t height) {
  RgbImage image{width, height, {}};
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      // The casts keep the low byte: x = 37 gives 259, stored as 3. The pattern repeats every 256
      // columns.
      image.pixels.insert(image.pixels.end(),
                          {static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 13),
                           static_cast<std::uint8_t>((x + y) * 3)});
    }
  }
  return image;
}

TEST(PngEncoder, PicturesComeBackPixelForPixel) {
  const RgbImage images[] = {gradient(1, 1), gradient(37, 5), gradient(300, 200)};
  for (const RgbImage& image : images) {
    Result<std::string> png = encode_png(image);
    ASSERT_TRUE(png) << image.width << "x" << image.height << ": " << png.error().display();
    // libpng wants the record zeroed and its version set before the first call.
    png_image record{};
    record.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&record, png->data(), png->size()));
    EXPECT_EQ(record.width, image.width);
    EXPECT_EQ(record.height, image.height);
    EXPECT_EQ(record.format, static_cast<png_uint_32>(PNG_FORMAT_RGB));  // 8-bit RGB as written
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(record));
    // A row stride of 0 means tightly packed rows, the layout of RgbImage.
    ASSERT_TRUE(png_image_finish_read(&record, nullptr, pixels.data(), 0, nullptr));
    EXPECT_EQ(pixels, image.pixels) << image.width << "x" << image.height;
  }
}

// A 4×4 picture needs exactly 48 samples, so both 47 and 49 must fail.
TEST(PngEncoder, ImagesWithoutPixelsAreRefused) {
  struct Case {
    std::string name;
    RgbImage image;
  };
  const Case cases[] = {
      {"no pixels", RgbImage{0, 0, {}}},
      {"a short buffer", RgbImage{4, 4, std::vector<std::uint8_t>(47)}},
      {"a long buffer", RgbImage{4, 4, std::vector<std::uint8_t>(49)}},
  };
  for (const Case& c : cases) {
    Result<std::string> png = encode_png(c.image);
    ASSERT_FALSE(png) << c.name;
    EXPECT_EQ(png.error().message, imaging_messages::kBadImage) << c.name;
    EXPECT_EQ(png.error().message, "图片数据不完整") << c.name;
  }
}

}  // namespace
}  // namespace kovra
