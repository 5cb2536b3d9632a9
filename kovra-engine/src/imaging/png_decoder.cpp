// PNG decoding through libpng. libpng reports errors by calling an error function that must not
// return; ours keeps the text and jumps back (png_longjmp) to the one step of the decoding that
// was running. Each step runs in its own small function whose only locals are plain values, so
// the jump skips no destructor. Samples are taken as stored (no gamma conversion), 16-bit samples
// scaled to 8 bits, and alpha laid over white.

#include <png.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/messages.h"
#include "imaging/picture_decoders.h"

namespace kovra {
namespace {

// What the callbacks of one decoding share: the input and the first error's text.
struct PngSource {
  std::string_view data;
  std::size_t at = 0;
  std::string error;
};

void read_data(png_structp png, png_bytep out, png_size_t size) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (size > source->data.size() - source->at) png_error(png, "unexpected end of data");
  std::memcpy(out, source->data.data() + source->at, size);
  source->at += size;
}

[[noreturn]] void keep_error(png_structp png, png_const_charp message) {
  auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
  if (source->error.empty()) source->error = message;
  png_longjmp(png, 1);
}

void drop_warning(png_structp, png_const_charp) {}

std::uint32_t be32(std::string_view bytes) {
  std::uint32_t value = 0;
  for (char byte : bytes.substr(0, 4)) value = value << 8 | static_cast<unsigned char>(byte);
  return value;
}

// The size the header chunk declares, read ahead of libpng, which reads on to the image data
// before it answers: a file cut short after its header still tells its size.
std::optional<Error> declared_size_error(std::string_view data, std::uint64_t max_pixels) {
  constexpr std::size_t kHeaderType = 12, kWidth = 16, kHeight = 20;
  if (data.size() < kHeight + 4 || data.substr(kHeaderType, 4) != "IHDR") return std::nullopt;
  return picture_size_error(be32(data.substr(kWidth)), be32(data.substr(kHeight)), max_pixels);
}

// Owns the read and info structures.
class PngReader {
 public:
  explicit PngReader(PngSource& source)
      : png_(png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, keep_error, drop_warning)) {
    if (png_) info_ = png_create_info_struct(png_);
    if (png_) png_set_read_fn(png_, &source, read_data);
  }
  ~PngReader() { png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr); }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;

  bool ok() const { return png_ && info_; }
  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

bool read_header(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  return true;
}

// Asks for 8-bit RGB, or RGBA when the picture has any transparency; answers false on an error,
// else sets `with_alpha`.
bool ask_for_rgb(png_structp png, png_infop info, bool* with_alpha) {
  if (setjmp(png_jmpbuf(png))) return false;
  const png_byte colour = png_get_color_type(png, info);
  const bool transparent_colour = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  png_set_scale_16(png);
  png_set_packing(png);
  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colour == PNG_COLOR_TYPE_GRAY) png_set_expand_gray_1_2_4_to_8(png);
  if (transparent_colour) png_set_tRNS_to_alpha(png);
  if (!(colour & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  *with_alpha = (colour & PNG_COLOR_MASK_ALPHA) != 0 || transparent_colour;
  return png_get_rowbytes(png, info) == png_get_image_width(png, info) * (*with_alpha ? 4 : 3);
}

bool read_rows(png_structp png, png_infop info, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  png_read_end(png, info);
  return true;
}

}  // namespace

Result<RgbImage> decode_png(std::string_view data, std::uint64_t max_pixels) {
  if (std::optional<Error> error = declared_size_error(data, max_pixels)) {
    return std::unexpected(std::move(*error));
  }
  PngSource source{data, 0, {}};
  auto png_failure = [&source](std::string_view fallback) {
    return std::unexpected(decode_error(imaging_messages::kPngDecodeFailed,
                                        source.error.empty() ? fallback : source.error));
  };
  PngReader reader(source);
  if (!reader.ok()) return png_failure(imaging_messages::kDecoderUnavailable);
  if (!read_header(reader.png(), reader.info()))
    return png_failure(imaging_messages::kDataTruncated);
  const png_uint_32 width = png_get_image_width(reader.png(), reader.info());
  const png_uint_32 height = png_get_image_height(reader.png(), reader.info());
  if (std::optional<Error> error = picture_size_error(width, height, max_pixels)) {
    return std::unexpected(std::move(*error));
  }
  bool with_alpha = false;
  if (!ask_for_rgb(reader.png(), reader.info(), &with_alpha)) {
    return png_failure(imaging_messages::kDataTruncated);
  }
  const std::size_t pixels = std::size_t{width} * height;
  const std::size_t row_bytes = std::size_t{width} * (with_alpha ? 4 : 3);
  std::vector<std::uint8_t> buffer(pixels * (with_alpha ? 4 : 3));
  std::vector<png_bytep> rows(height);
  for (std::size_t y = 0; y < height; ++y) rows[y] = buffer.data() + y * row_bytes;
  if (!read_rows(reader.png(), reader.info(), rows.data())) {
    return png_failure(imaging_messages::kDataTruncated);
  }
  if (with_alpha) {
    rgba_over_white_in_place(buffer, pixels, AlphaForm::Straight);
    buffer.resize(pixels * 3);
  }
  return RgbImage{width, height, std::move(buffer)};
}

}  // namespace kovra
