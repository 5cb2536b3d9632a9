// TIFF decoding through libtiff, read from memory (TIFFClientOpenExt with read, seek and size
// callbacks over the caller's bytes). Errors and warnings go to handlers of this handle that keep
// the first error's text and print nothing; libtiff's RGBA interface converts every photometric
// interpretation it knows, and honours the Orientation tag.

#include <tiffio.h>

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "imaging/messages.h"
#include "imaging/picture_decoders.h"

namespace kovra {
namespace {

// The caller's bytes as a read-only file.
struct MemoryFile {
  std::string_view data;
  std::uint64_t at = 0;
};

tmsize_t read_file(thandle_t handle, void* buffer, tmsize_t size) {
  auto* file = static_cast<MemoryFile*>(handle);
  if (size <= 0 || file->at >= file->data.size()) return 0;
  const std::uint64_t count =
      std::min<std::uint64_t>(static_cast<std::uint64_t>(size), file->data.size() - file->at);
  std::memcpy(buffer, file->data.data() + file->at, count);
  file->at += count;
  return static_cast<tmsize_t>(count);
}

tmsize_t refuse_write(thandle_t, void*, tmsize_t) { return -1; }

toff_t seek_file(thandle_t handle, toff_t offset, int whence) {
  auto* file = static_cast<MemoryFile*>(handle);
  std::uint64_t base = 0;
  if (whence == SEEK_CUR) base = file->at;
  if (whence == SEEK_END) base = file->data.size();
  if (offset > UINT64_MAX - base) return static_cast<toff_t>(-1);
  file->at = base + offset;  // past the end reads nothing
  return file->at;
}

int close_file(thandle_t) { return 0; }

toff_t file_size(thandle_t handle) { return static_cast<MemoryFile*>(handle)->data.size(); }

int no_map(thandle_t, void**, toff_t*) { return 0; }
void no_unmap(thandle_t, void*, toff_t) {}

// The first error text of one handle; warnings are dropped.
struct Messages {
  std::string first_error;
};

int keep_error(TIFF*, void* user_data, const char* module, const char* format, va_list args) {
  auto* messages = static_cast<Messages*>(user_data);
  if (messages->first_error.empty()) {
    char text[256];
    std::vsnprintf(text, sizeof text, format, args);
    messages->first_error = module ? std::string(module) + ": " + text : std::string(text);
  }
  return 1;  // handled: libtiff's process-wide handler (which prints) is not called
}

int drop_warning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct OptionsFree {
  void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};
struct TiffClose {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

// No single allocation of libtiff's own (strips, tiles, tag arrays) past this; the raster is ours.
constexpr tmsize_t kMaxLibraryAllocation = tmsize_t{256} << 20;

}  // namespace

Result<RgbImage> decode_tiff(std::string_view data, std::uint64_t max_pixels) {
  Messages messages;
  auto tiff_error = [&](std::string_view fallback) {
    return std::unexpected(decode_error(
        imaging_messages::kTiffDecodeFailed,
        messages.first_error.empty() ? fallback : std::string_view(messages.first_error)));
  };
  const std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
  if (!options) return tiff_error(imaging_messages::kDecoderUnavailable);
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), keep_error, &messages);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), drop_warning, nullptr);
  TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxLibraryAllocation);
  MemoryFile file{data, 0};
  // "m": never map the file (there is none).
  const std::unique_ptr<TIFF, TiffClose> tiff(
      TIFFClientOpenExt("picture", "rm", &file, read_file, refuse_write, seek_file, close_file,
                        file_size, no_map, no_unmap, options.get()));
  if (!tiff) return tiff_error(imaging_messages::kDataTruncated);
  std::uint32_t width = 0, height = 0;
  TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
  if (std::optional<Error> error = picture_size_error(width, height, max_pixels)) {
    return std::unexpected(std::move(*error));
  }
  char refusal[1024] = "";
  if (!TIFFRGBAImageOK(tiff.get(), refusal)) return tiff_error(refusal);
  // The RGBA raster (one 32-bit word a pixel: R, G, B, A from the low byte, colour premultiplied
  // by alpha) is read into the picture's own buffer and narrowed to RGB in place.
  const std::size_t pixels = std::size_t{width} * height;
  std::vector<std::uint8_t> buffer(pixels * 4);
  if (!TIFFReadRGBAImageOriented(tiff.get(), width, height,
                                 reinterpret_cast<std::uint32_t*>(buffer.data()),
                                 ORIENTATION_TOPLEFT, /*stop_on_error=*/1)) {
    return tiff_error(imaging_messages::kDataTruncated);
  }
  if constexpr (std::endian::native == std::endian::big) {
    for (std::size_t i = 0; i < pixels; ++i) std::reverse(&buffer[i * 4], &buffer[i * 4 + 4]);
  }
  rgba_over_white_in_place(buffer, pixels, AlphaForm::Premultiplied);
  buffer.resize(pixels * 3);
  return RgbImage{width, height, std::move(buffer)};
}

}  // namespace kovra
