// JPEG encoding through libjpeg-turbo.

#include "imaging/jpeg_encoder.h"

#include <turbojpeg.h>

#include <memory>

#include "imaging/messages.h"

namespace kovra {
namespace {

struct CompressorCloser {
  void operator()(void* handle) const { tjDestroy(handle); }
};
// TurboJPEG allocates the output itself, so its own tjFree has to release it.
struct BufferFree {
  void operator()(unsigned char* buffer) const { tjFree(buffer); }
};

}  // namespace

Result<std::string> encode_jpeg(const RgbImage& image, int quality) {
  // The encoder is given no buffer length, so this check keeps it from reading past the pixels.
  // Widening to size_t first avoids a 32-bit wrap.
  if (image.width == 0 || image.height == 0 ||
      image.pixels.size() != std::size_t{image.width} * image.height * 3) {
    return fail(ErrorKind::Plain, std::string(imaging_messages::kBadImage));
  }
  std::unique_ptr<void, CompressorCloser> compressor(tjInitCompress());
  if (!compressor) {
    return fail(ErrorKind::Plain,
                std::string(imaging_messages::kEncodeFailedPrefix) + tjGetErrorStr2(nullptr));
  }
  // A null pointer makes the library allocate the output and grow it as needed.
  unsigned char* raw = nullptr;
  unsigned long size = 0;
  const int status =
      tjCompress2(compressor.get(), image.pixels.data(), static_cast<int>(image.width), 0,
                  static_cast<int>(image.height), TJPF_RGB, &raw, &size, TJSAMP_420, quality, 0);
  // Owned before the status is checked, so a failed call releases it too.
  std::unique_ptr<unsigned char, BufferFree> buffer(raw);
  if (status != 0) {
    return fail(ErrorKind::Plain, std::string(imaging_messages::kEncodeFailedPrefix) +
                                      tjGetErrorStr2(compressor.get()));
  }
  // The explicit size matters, as JPEG data contains zero bytes.
  return std::string(reinterpret_cast<const char*>(buffer.get()), size);
}

}  // namespace kovra
