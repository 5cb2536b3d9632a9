// PNG encoding through libpng's simplified interface, which reports errors in its image record
// instead of jumping out of the caller.

#include "imaging/png_encoder.h"

#include <png.h>

#include "imaging/messages.h"

namespace kovra {
namespace {

std::unexpected<Error> encoder_failed(const png_image& record) {
  return fail(ErrorKind::Plain,
              std::string(imaging_messages::kEncodeFailedPrefix) + record.message);
}

}  // namespace

Result<std::string> encode_png(const RgbImage& image) {
  if (image.width == 0 || image.height == 0 ||
      image.pixels.size() != std::size_t{image.width} * image.height * 3) {
    return fail(ErrorKind::Plain, std::string(imaging_messages::kBadImage));
  }
  png_image record{};
  record.version = PNG_IMAGE_VERSION;
  record.width = image.width;
  record.height = image.height;
  record.format = PNG_FORMAT_RGB;
  const png_int_32 row_stride = static_cast<png_int_32>(std::size_t{image.width} * 3);

  // The first call measures the file, the second writes it.
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&record, nullptr, &size, /*convert_to_8bit=*/0,
                                 image.pixels.data(), row_stride, nullptr)) {
    const auto failed = encoder_failed(record);
    png_image_free(&record);
    return failed;
  }
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(&record, bytes.data(), &size, /*convert_to_8bit=*/0,
                                 image.pixels.data(), row_stride, nullptr)) {
    const auto failed = encoder_failed(record);
    png_image_free(&record);
    return failed;
  }
  bytes.resize(size);
  return bytes;
}

}  // namespace kovra
