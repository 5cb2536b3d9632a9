// What the picture decoders share: the size check and alpha over white.

#include <algorithm>
#include <string>

#include "imaging/messages.h"
#include "imaging/picture_decoders.h"

namespace kovra {

// Rejects empty or oversized pictures, builds the decoders' format errors and flattens RGBA to RGB
// within one buffer. decode_png runs the size check before it allocates pixels, and flattens only
// after every row is read.
std::optional<Error> picture_size_error(std::uint64_t width, std::uint64_t height,
                                        std::uint64_t max_pixels) {
  if (width == 0 || height == 0) {
    return make_error(ErrorKind::Format, std::string(imaging_messages::kPictureSizeInvalid));
  }
  // Dividing avoids a 64-bit overflow of width × height; width is nonzero here. With a limit of
  // 100 and width 30 the quotient is 3, so height 3 passes and 4 fails.
  if (height > max_pixels / width) {
    return make_error(ErrorKind::Format, std::string(imaging_messages::kPictureTooLargePrefix) +
                                             std::to_string(width) + "×" + std::to_string(height) +
                                             std::string(imaging_messages::kPictureTooLargeSuffix));
  }
  return std::nullopt;
}

Error decode_error(std::string_view message, std::string_view cause) {
  Error error = make_error(ErrorKind::Format, std::string(message));
  if (!cause.empty()) error.causes.emplace_back(cause);
  return error;
}

// Bytes from 3 × pixels on keep stale data, so the caller must shrink the buffer.
void rgba_over_white_in_place(std::span<std::uint8_t> buffer, std::size_t pixels, AlphaForm form) {
  // Pixel i moves from byte 4i to byte 3i: never past a pixel not yet read.
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::uint8_t* in = &buffer[i * 4];
    const unsigned alpha = in[3];
    std::uint8_t rgb[3];
    for (int c = 0; c < 3; ++c) {
      // Adding 127 rounds to nearest: colour 100 at alpha 128 gives 50, then 177 over white.
      const unsigned colour = form == AlphaForm::Straight ? (in[c] * alpha + 127) / 255 : in[c];
      rgb[c] = static_cast<std::uint8_t>(std::min(colour + (255 - alpha), 255u));
    }
    std::uint8_t* out = &buffer[i * 3];
    out[0] = rgb[0];
    out[1] = rgb[1];
    out[2] = rgb[2];
  }
}

}  // namespace kovra
