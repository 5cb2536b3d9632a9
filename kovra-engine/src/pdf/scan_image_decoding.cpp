// Decoding the stored data of scanned page images.

#include "pdf/scan_image_decoding.h"

#include <algorithm>
#include <vector>

#include "imaging/picture_decoders.h"
#include "pdf/ccitt_decoder.h"
#include "pdf/repair_messages.h"

namespace kovra {
namespace {

namespace messages = pdf_repair_messages;

// Turns fax, JPEG or raw sample data into RGB pictures of three bytes a pixel, stored row by row
// from the top. JPEG and raw sizes are known up front and tested by division, so width times
// height cannot overflow; a width of 0 passes that test. Fax data reveals its height only while
// decoding, so its lines are counted as they arrive. Turning is a separate step that works on a
// finished picture and keeps no state.
bool too_large(std::uint64_t width, std::uint64_t height) {
  return width != 0 && height > kMaxScanImagePixels / width;
}

// The caller must have checked the size first, because the whole picture is allocated here.
// Widening `width` before the multiplication keeps the byte count out of 32-bit arithmetic.
RgbImage blank_image(std::uint32_t width, std::uint32_t height) {
  RgbImage image{width, height, {}};
  image.pixels.assign(std::size_t{width} * height * 3, 255);
  return image;
}

// `pixel` counts pixels, not bytes: pixel 5 fills bytes 15 to 17.
void put_grey(RgbImage& image, std::size_t pixel, std::uint8_t value) {
  std::fill_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(pixel * 3), 3, value);
}

// The sum is capped at 255 so that the subtraction cannot wrap: ink 100 with black 50 gives 105,
// and ink 200 with black 100 gives 0.
std::uint8_t cmyk_channel(unsigned ink, unsigned black) {
  return static_cast<std::uint8_t>(255 - std::min(ink + black, 255u));
}

}  // namespace

RgbImage rotate_quarter_turns(RgbImage image, int quarter_turns) {
  // The second modulo brings negative turns into 0 to 3: -1 becomes 3.
  quarter_turns = ((quarter_turns % 4) + 4) % 4;
  if (quarter_turns == 0) return image;
  const bool sideways = quarter_turns % 2 == 1;
  RgbImage turned{sideways ? image.height : image.width, sideways ? image.width : image.height, {}};
  turned.pixels.resize(image.pixels.size());
  const std::size_t w = image.width;
  const std::size_t h = image.height;
  for (std::size_t y = 0; y < h; ++y) {
    for (std::size_t x = 0; x < w; ++x) {
      std::size_t tx = 0, ty = 0;
      switch (quarter_turns) {
        case 1:
          // In a picture 3 wide and 2 high, the top left pixel (0, 0) moves to (1, 0), the top
          // right corner of the 2 by 3 result.
          tx = h - 1 - y;
          ty = x;
          break;
        case 2:
          tx = w - 1 - x;
          ty = h - 1 - y;
          break;
        // Only three turns reach this case; the top left pixel goes to the bottom left corner.
        default:
          tx = y;
          ty = w - 1 - x;
          break;
      }
      // The target row length is `turned.width`, which differs from `w` after an odd number of
      // turns unless the picture is square.
      std::copy_n(&image.pixels[(y * w + x) * 3], 3, &turned.pixels[(ty * turned.width + tx) * 3]);
    }
  }
  return turned;
}

std::string image_too_large_message(std::uint64_t width, std::uint64_t height) {
  return std::string(messages::kImageTooLargePrefix) + std::to_string(width) + "×" +
         std::to_string(height) + std::string(messages::kImageTooLargeSuffix);
}

Result<RgbImage> decode_fax_image(std::string_view data, const FaxImageParams& params) {
  CcittParams coding;
  coding.k = params.k;
  coding.columns = params.columns;
  // A row count is passed on only for Group 4; for Group 3 the stated rows are ignored.
  coding.rows = params.k < 0 ? params.rows : 0;
  coding.encoded_byte_align = params.encoded_byte_align;
  const std::uint64_t max_lines = params.columns == 0 ? 0 : kMaxScanImagePixels / params.columns;
  std::vector<std::uint8_t> grey;
  bool capped = false;
  const CcittOutcome outcome = decode_ccitt(data, coding, [&](std::span<const std::uint8_t> line) {
    // The test comes before the append, so `grey` never grows beyond the pixel limit. It takes
    // each line as `columns` bytes.
    if (grey.size() / params.columns >= max_lines) {
      capped = true;
      return false;
    }
    grey.insert(grey.end(), line.begin(), line.end());
    return true;
  });
  // Tested first because a capped run has also produced lines. The true height is unknown at this
  // point, so the message names the first height that does not fit.
  if (capped)
    return fail(ErrorKind::Format, image_too_large_message(params.columns, max_lines + 1));
  if (outcome.lines == 0) return fail(ErrorKind::Format, std::string(messages::kFaxFailed));
  RgbImage image{params.columns, static_cast<std::uint32_t>(outcome.lines), {}};
  image.pixels.resize(grey.size() * 3);
  // XOR with 255 swaps 0 and 255; XOR with 0 leaves the pixel as it is.
  const std::uint8_t flip = params.black_is_1 ? 255 : 0;
  for (std::size_t i = 0; i < grey.size(); ++i) {
    const std::uint8_t value = grey[i] ^ flip;
    image.pixels[i * 3] = image.pixels[i * 3 + 1] = image.pixels[i * 3 + 2] = value;
  }
  return image;
}

Result<RgbImage> decode_jpeg_image(std::string_view data) {
  // The first recorded cause is preferred to the general message, as it is the more specific text.
  auto failure = [](const Error& error) {
    const std::string& detail = error.causes.empty() ? error.message : error.causes.front();
    return fail(ErrorKind::Format, std::string(messages::kJpegFailedPrefix) + detail);
  };
  // The size is read ahead of the full decode so that an empty or oversized picture is refused
  // before its pixels are decoded.
  const Result<PictureSize> size = jpeg_size(data);
  if (!size) return failure(size.error());
  if (size->width == 0 || size->height == 0) {
    return fail(ErrorKind::Format,
                std::string(messages::kJpegFailedPrefix) + std::string(messages::kJpegSizeInvalid));
  }
  if (too_large(size->width, size->height)) {
    return fail(ErrorKind::Format, image_too_large_message(size->width, size->height));
  }
  Result<RgbImage> image = decode_jpeg(data, kMaxScanImagePixels, JpegCmyk::AsStored);
  if (!image) return failure(image.error());
  return image;
}

Result<RgbImage> decode_raw_image(std::string_view data, const RawImageParams& params) {
  const std::uint64_t width = params.width;
  const std::uint64_t height = params.height;
  // The 32-bit tests are still needed after `too_large`, which accepts any height when the width
  // is 0; they keep the casts below from cutting the size short.
  if (too_large(width, height) || width > UINT32_MAX || height > UINT32_MAX) {
    return fail(ErrorKind::Format, image_too_large_message(width, height));
  }
  // Lets short data still fill the picture: each caller passes the value that means white for its
  // kind of sample.
  const auto byte_at = [&](std::uint64_t i, std::uint8_t past_end) {
    return i < data.size() ? static_cast<std::uint8_t>(data[i]) : past_end;
  };
  const std::int64_t bpc = params.bits_per_component;
  RgbImage image =
      blank_image(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
  if (bpc == 1) {
    // Each row starts on a fresh byte, so a width of 10 takes 2 bytes. Pixel 9 of row 1 is then in
    // byte 3, at bit 6, counting from the lowest bit as 0.
    const std::uint64_t row_bytes = (width + 7) / 8;
    for (std::uint64_t y = 0; y < height; ++y) {
      for (std::uint64_t x = 0; x < width; ++x) {
        const std::uint8_t byte = byte_at(y * row_bytes + x / 8, 255);
        const bool set = (byte >> (7 - x % 8)) & 1;
        put_grey(image, y * width + x, set ? 255 : 0);
      }
    }
    return image;
  }
  if (bpc != 8) {
    return fail(ErrorKind::Format, std::string(messages::kPixelFormatPrefix) + std::to_string(bpc) +
                                       std::string(messages::kPixelFormatSuffix));
  }
  std::uint64_t channels = 0;
  const std::string_view space = params.color_space ? *params.color_space : std::string_view();
  // A substring match accepts names such as /DeviceRGB and /CalRGB alike.
  if (space.find("RGB") != std::string_view::npos) {
    channels = 3;
  } else if (space.find("CMYK") != std::string_view::npos) {
    channels = 4;
  } else if (space.find("Gray") != std::string_view::npos) {
    channels = 1;
  } else {
    // 30000 bytes for 100 by 100 pixels are 24 bits a pixel, hence 3 channels. The divisor is at
    // least 1, so an empty picture does not divide by zero.
    const std::uint64_t bits_per_pixel =
        static_cast<std::uint64_t>(data.size()) * 8 / std::max<std::uint64_t>(width * height, 1);
    channels = bits_per_pixel < 8 ? 1 : std::min<std::uint64_t>(bits_per_pixel / 8, 4);
  }
  for (std::uint64_t i = 0; i < width * height; ++i) {
    const std::uint64_t at = i * channels;
    std::uint8_t* out = &image.pixels[i * 3];
    if (channels == 1) {
      std::fill_n(out, 3, byte_at(at, 255));
    } else if (channels == 4) {
      // Black is the fourth sample and darkens all three output channels.
      const unsigned black = byte_at(at + 3, 0);
      out[0] = cmyk_channel(byte_at(at, 0), black);
      out[1] = cmyk_channel(byte_at(at + 1, 0), black);
      out[2] = cmyk_channel(byte_at(at + 2, 0), black);
    } else {
      out[0] = byte_at(at, 255);
      out[1] = byte_at(at + 1, 255);
      out[2] = byte_at(at + 2, 255);
    }
  }
  return image;
}

}  // namespace kovra
