// JPEG decoding through libjpeg-turbo's TurboJPEG interface, which keeps the library's errors and
// warnings in the handle instead of printing them or ending the process.

#include <turbojpeg.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "imaging/messages.h"
#include "imaging/picture_decoders.h"

namespace kovra {
namespace {

struct TurboJpegFree {
  void operator()(void* handle) const { tjDestroy(handle); }
};
using Decompressor = std::unique_ptr<void, TurboJpegFree>;

Error jpeg_error(std::string_view cause) {
  return decode_error(imaging_messages::kJpegDecodeFailed, cause);
}

// The segments before the first scan: whether one is an APP14 "Adobe" segment, and where the
// scan starts (none when the walk ends first).
struct Prelude {
  bool adobe = false;
  std::optional<std::size_t> scan;
};

Prelude read_prelude(std::string_view data) {
  constexpr unsigned kApp14 = 0xEE, kStartOfScan = 0xDA;
  Prelude prelude;
  std::size_t at = 2;  // past the start-of-image marker
  while (at + 4 <= data.size()) {
    const unsigned marker = static_cast<unsigned char>(data[at + 1]);
    if (static_cast<unsigned char>(data[at]) != 0xFF || marker == 0xFF) {
      ++at;  // stray bytes before a marker, or a fill byte, skipped as the decoder skips them
      continue;
    }
    if (marker == kStartOfScan) {
      prelude.scan = at;
      break;
    }
    const std::size_t length = std::size_t{static_cast<unsigned char>(data[at + 2])} << 8 |
                               static_cast<unsigned char>(data[at + 3]);
    if (marker == kApp14 && length >= 7 && data.substr(at + 4, 5) == "Adobe") prelude.adobe = true;
    at += 2 + length;
  }
  return prelude;
}

// Whether the data holds its end-of-image marker after the first scan starts. Inside the scans a
// 0xFF byte of coded data is always followed by 0x00, so the marker cannot appear there by
// chance; an embedded thumbnail's marker lies before the first scan.
bool reaches_its_end(std::string_view data, const Prelude& prelude) {
  return prelude.scan && data.find("\xFF\xD9", *prelude.scan) != std::string_view::npos;
}

std::uint8_t cmyk_channel(unsigned ink, unsigned black) {
  return static_cast<std::uint8_t>(255 - std::min(ink + black, 255u));
}

struct Header {
  int width = 0;
  int height = 0;
  int colorspace = 0;
};

// Warnings leave the header read; whether the file is whole is judged after decoding.
Result<Header> read_header(void* handle, std::string_view data) {
  Header header;
  int subsampling = 0;
  if (tjDecompressHeader3(handle, reinterpret_cast<const unsigned char*>(data.data()),
                          static_cast<unsigned long>(data.size()), &header.width, &header.height,
                          &subsampling, &header.colorspace) != 0 &&
      tjGetErrorCode(handle) != TJERR_WARNING) {
    return std::unexpected(jpeg_error(tjGetErrorStr2(handle)));
  }
  return header;
}

}  // namespace

Result<PictureSize> jpeg_size(std::string_view data) {
  const Decompressor handle(tjInitDecompress());
  if (!handle) return std::unexpected(jpeg_error(imaging_messages::kDecoderUnavailable));
  const Result<Header> header = read_header(handle.get(), data);
  if (!header) return std::unexpected(header.error());
  return PictureSize{static_cast<std::uint64_t>(std::max(header->width, 0)),
                     static_cast<std::uint64_t>(std::max(header->height, 0))};
}

Result<RgbImage> decode_jpeg(std::string_view data, std::uint64_t max_pixels, JpegCmyk cmyk) {
  const Decompressor handle(tjInitDecompress());
  if (!handle) return std::unexpected(jpeg_error(imaging_messages::kDecoderUnavailable));
  const Result<Header> header = read_header(handle.get(), data);
  if (!header) return std::unexpected(header.error());
  // TurboJPEG answers a zero size for data that ends before the frame header.
  if (header->width <= 0 || header->height <= 0) {
    return std::unexpected(jpeg_error(imaging_messages::kDataTruncated));
  }
  const auto width = static_cast<std::uint64_t>(header->width);
  const auto height = static_cast<std::uint64_t>(header->height);
  if (std::optional<Error> error = picture_size_error(width, height, max_pixels)) {
    return std::unexpected(std::move(*error));
  }
  const Prelude prelude = read_prelude(data);
  // A warning (extraneous bytes before a marker, say) leaves the picture whole in a file that
  // reaches its end; a file cut short also only warns, and fails.
  auto failed = [&](int status) {
    return status != 0 &&
           (tjGetErrorCode(handle.get()) != TJERR_WARNING || !reaches_its_end(data, prelude));
  };
  auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  const auto size = static_cast<unsigned long>(data.size());
  RgbImage image{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), {}};
  const std::size_t pixels = std::size_t{image.width} * image.height;
  if (header->colorspace == TJCS_CMYK || header->colorspace == TJCS_YCCK) {
    std::vector<unsigned char> samples(pixels * 4);
    if (failed(tjDecompress2(handle.get(), bytes, size, samples.data(), header->width, 0,
                             header->height, TJPF_CMYK, 0))) {
      return std::unexpected(jpeg_error(tjGetErrorStr2(handle.get())));
    }
    const unsigned flip = cmyk == JpegCmyk::InvertedIfAdobe && prelude.adobe ? 255 : 0;
    image.pixels.resize(pixels * 3);
    for (std::size_t i = 0; i < pixels; ++i) {
      const unsigned char* s = &samples[i * 4];
      const unsigned black = s[3] ^ flip;
      for (int c = 0; c < 3; ++c) image.pixels[i * 3 + c] = cmyk_channel(s[c] ^ flip, black);
    }
    return image;
  }
  image.pixels.resize(pixels * 3);
  if (failed(tjDecompress2(handle.get(), bytes, size, image.pixels.data(), header->width, 0,
                           header->height, TJPF_RGB, 0))) {
    return std::unexpected(jpeg_error(tjGetErrorStr2(handle.get())));
  }
  return image;
}

}  // namespace kovra
