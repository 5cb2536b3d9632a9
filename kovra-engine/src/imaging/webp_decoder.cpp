// WebP decoding through libwebp's simple decoding interface, into a buffer of ours.

#include <webp/decode.h>

#include <vector>

#include "imaging/messages.h"
#include "imaging/picture_decoders.h"

namespace kovra {
namespace {

// libwebp's status codes as text (it has no function for them).
std::string_view status_text(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY:
      return "out of memory";
    case VP8_STATUS_INVALID_PARAM:
      return "invalid parameter";
    case VP8_STATUS_BITSTREAM_ERROR:
      return "bitstream error";
    case VP8_STATUS_UNSUPPORTED_FEATURE:
      return "unsupported feature";
    case VP8_STATUS_SUSPENDED:
      return "suspended";
    case VP8_STATUS_USER_ABORT:
      return "user abort";
    case VP8_STATUS_NOT_ENOUGH_DATA:
      return "not enough data";
    // Also reached for VP8_STATUS_OK, which has no case of its own; decode_webp asks for a text
    // only after a failure.
    default:
      return "unknown error";
  }
}

Error webp_error(std::string_view cause) {
  return decode_error(imaging_messages::kWebpDecodeFailed, cause);
}

}  // namespace

Result<RgbImage> decode_webp(std::string_view data, std::uint64_t max_pixels) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
  WebPBitstreamFeatures features;
  // Reads only the header, so the size limit is checked before the pixel buffer is allocated.
  const VP8StatusCode status = WebPGetFeatures(bytes, data.size(), &features);
  if (status != VP8_STATUS_OK) return std::unexpected(webp_error(status_text(status)));
  // The simple decoding calls below handle still pictures only, so an animation is refused here
  // with a precise cause.
  if (features.has_animation) {
    return std::unexpected(webp_error(status_text(VP8_STATUS_UNSUPPORTED_FEATURE)));
  }
  // The clamp comes before the widening cast: a negative int would otherwise turn into a huge
  // unsigned value.
  const auto width = static_cast<std::uint64_t>(std::max(features.width, 0));
  const auto height = static_cast<std::uint64_t>(std::max(features.height, 0));
  if (std::optional<Error> error = picture_size_error(width, height, max_pixels)) {
    return std::unexpected(std::move(*error));
  }
  const std::size_t pixels = width * height;
  const int channels = features.has_alpha ? 4 : 3;
  std::vector<std::uint8_t> buffer(pixels * channels);
  // Bytes from one row to the next, with no padding: 100 pixels take 400 bytes with alpha and 300
  // without.
  const int stride = static_cast<int>(width) * channels;
  const std::uint8_t* decoded =
      features.has_alpha
          ? WebPDecodeRGBAInto(bytes, data.size(), buffer.data(), buffer.size(), stride)
          : WebPDecodeRGBInto(bytes, data.size(), buffer.data(), buffer.size(), stride);
  // The decoder answers null without a status code, so every failure at this stage is reported as
  // a bitstream error.
  if (!decoded) return std::unexpected(webp_error(status_text(VP8_STATUS_BITSTREAM_ERROR)));
  if (features.has_alpha) {
    // libwebp's RGBA output is not premultiplied, hence Straight. The RGB result fills the first
    // three quarters of the buffer, and the resize drops the rest: 400 bytes become 300 for 10 ×
    // 10 pixels.
    rgba_over_white_in_place(buffer, pixels, AlphaForm::Straight);
    buffer.resize(pixels * 3);
  }
  return RgbImage{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                  std::move(buffer)};
}

}  // namespace kovra
