// BMP decoding through stb_image (stb_bmp_reader.cpp builds its BMP reader only). stb_image
// reports failures through a per-thread reason and never prints.

#define STBI_NO_STDIO
#include <stb_image.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>

#include "imaging/messages.h"
#include "imaging/picture_decoders.h"

namespace kovra {
namespace {

struct StbFree {
  void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

Error bmp_error() {
  const char* reason = stbi_failure_reason();
  return decode_error(imaging_messages::kBmpDecodeFailed, reason ? reason : "");
}

std::uint64_t le(std::string_view data, std::size_t at, int bytes) {
  std::uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i)
    value = value << 8 | static_cast<unsigned char>(data[at + i]);
  return value;
}

// Whether the file ends before the rows of its pixels do. stb_image reads zeros past the end of
// its input, so a bitmap cut short would otherwise decode with black rows (and slowly, for a
// header that claims millions of pixels). Its reader refuses run-length coding and takes every
// other compression value as plain rows, so the rows' size holds for whatever it accepts.
bool pixels_cut_short(std::string_view data, std::uint64_t width, std::uint64_t rows) {
  constexpr std::size_t kPixelsOffset = 10, kHeaderSize = 14, kCoreBits = 24, kBits = 28;
  constexpr std::uint64_t kCoreHeader = 12;
  if (data.size() < kBits + 2) return false;  // the reader refuses it
  const std::uint64_t bits =
      le(data, kHeaderSize, 4) == kCoreHeader ? le(data, kCoreBits, 2) : le(data, kBits, 2);
  const std::uint64_t row_bytes = (bits * width + 31) / 32 * 4;
  return le(data, kPixelsOffset, 4) + row_bytes * rows > data.size();
}

}  // namespace

Result<RgbImage> decode_bmp(std::string_view data, std::uint64_t max_pixels) {
  if (data.size() > INT_MAX) return std::unexpected(bmp_error());
  const auto* bytes = reinterpret_cast<const stbi_uc*>(data.data());
  const int size = static_cast<int>(data.size());
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(bytes, size, &width, &height, &channels)) {
    return std::unexpected(bmp_error());
  }
  // A top-down bitmap declares a negative height.
  const std::uint64_t rows = static_cast<std::uint64_t>(std::abs(std::int64_t{height}));
  if (std::optional<Error> error =
          picture_size_error(static_cast<std::uint64_t>(std::max(width, 0)), rows, max_pixels)) {
    return std::unexpected(std::move(*error));
  }
  if (pixels_cut_short(data, static_cast<std::uint64_t>(width), rows)) {
    return std::unexpected(
        decode_error(imaging_messages::kBmpDecodeFailed, imaging_messages::kDataTruncated));
  }
  constexpr int kRgba = 4;
  const std::unique_ptr<stbi_uc, StbFree> rgba(
      stbi_load_from_memory(bytes, size, &width, &height, &channels, kRgba));
  if (!rgba) return std::unexpected(bmp_error());
  const std::size_t pixels = std::size_t(width) * std::size_t(height);
  std::vector<std::uint8_t> buffer(rgba.get(), rgba.get() + pixels * 4);
  rgba_over_white_in_place(buffer, pixels, AlphaForm::Straight);
  buffer.resize(pixels * 3);
  return RgbImage{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                  std::move(buffer)};
}

}  // namespace kovra
