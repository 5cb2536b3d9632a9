// The decoders of each picture format behind `decode_picture` (kovra/picture_decoding.h), and
// what they share: the size check made before any picture is allocated, and laying transparent
// pixels over white. Each decoder takes the whole file in memory and the most pixels it may
// produce; it answers three bytes a pixel, rows from the top.
//
// Failures are `Format` errors: `picture_size_error`'s for a size past the cap or of zero, else
// the format's "… 图片解码失败" with the library's text as the cause. No decoder aborts, prints or
// reads past `data`. Stateless; safe to call from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "kovra/documents.h"
#include "kovra/error.h"

namespace kovra {

// The error for a picture of `width` × `height` when that is zero or more than `max_pixels`;
// none when the size is fine.
std::optional<Error> picture_size_error(std::uint64_t width, std::uint64_t height,
                                        std::uint64_t max_pixels);

// A decoder's failure: `message` (one of the "… 图片解码失败" texts) with `cause`, when not
// empty, as its cause.
Error decode_error(std::string_view message, std::string_view cause);

// How the colour samples of RGBA pixels relate to their alpha.
enum class AlphaForm {
  Straight,       // colour as if opaque; alpha applies on top
  Premultiplied,  // colour already multiplied by alpha
};

// Turns `pixels` RGBA pixels at the start of `buffer` into RGB pixels over white, in place (the
// RGB pixels take the first three quarters of those bytes); the caller shrinks the buffer.
void rgba_over_white_in_place(std::span<std::uint8_t> buffer, std::size_t pixels, AlphaForm form);

// How CMYK samples of a JPEG are to be read.
enum class JpegCmyk {
  AsStored,         // 0 is no ink, as the samples are stored
  InvertedIfAdobe,  // inverted when the file carries an Adobe marker, as photo editors write it
};

// The width and height a JPEG's header declares, read without decoding; fails like decode_jpeg.
struct PictureSize {
  std::uint64_t width = 0;
  std::uint64_t height = 0;
};
Result<PictureSize> jpeg_size(std::string_view data);

// JPEG (baseline or progressive; grey, YCbCr, RGB, CMYK or YCCK) through libjpeg-turbo. A file
// the decoder only warns about decodes when it reaches its end-of-image marker (as a viewer shows
// it); one cut short fails.
Result<RgbImage> decode_jpeg(std::string_view data, std::uint64_t max_pixels, JpegCmyk cmyk);

// PNG of every colour type, depth and interlacing through libpng; samples as stored (no gamma
// conversion), 16 bits scaled to 8, a file cut short anywhere before its end chunk fails.
Result<RgbImage> decode_png(std::string_view data, std::uint64_t max_pixels);

// The first directory of a TIFF (or BigTIFF) through libtiff, as its Orientation tag sets it
// upright.
Result<RgbImage> decode_tiff(std::string_view data, std::uint64_t max_pixels);

// Windows and OS/2 bitmaps through stb_image (its BMP reader only). A 32-bit bitmap whose alpha
// is zero throughout counts as opaque.
Result<RgbImage> decode_bmp(std::string_view data, std::uint64_t max_pixels);

// A still WebP (lossy or lossless) through libwebp; an animation fails.
Result<RgbImage> decode_webp(std::string_view data, std::uint64_t max_pixels);

}  // namespace kovra
