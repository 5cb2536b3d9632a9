// kovra/picture_decoding.h: a picture file (a photo or a scan) as an 8-bit RGB image.
//
//   Result<RgbImage> image = decode_picture(bytes);  // JPEG, PNG, TIFF, BMP or WebP
//
// The format is recognised from the bytes alone, never from a file name. Whatever the file stores
// (grey, a palette, 16 bits a sample, CMYK, an alpha channel) comes out as three 8-bit samples a
// pixel; transparent parts are laid over white. Pixels are taken as stored: an orientation the
// file asks for by a tag of EXIF data is not applied. Of a TIFF with several pages, the first.
//
// Every decoder reads the picture's size from its header and refuses a picture of more than
// kMaxPicturePixels before it allocates the picture. Corrupt or truncated data gives an error,
// never a crash, and no decoder writes to standard output or standard error. Stateless; safe to
// call from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "kovra/documents.h"
#include "kovra/error.h"

namespace kovra {

// The most pixels a decoded picture may have: 100 megapixels (a 12-megapixel photo of 4000×3000
// passes with room to spare).
inline constexpr std::uint64_t kMaxPicturePixels = 100'000'000;

// The picture formats the decoder reads.
enum class PictureFormat { Jpeg, Png, Tiff, Bmp, Webp };

// The format whose signature starts `bytes`; none when no format matches.
std::optional<PictureFormat> picture_format(std::string_view bytes);

// The picture in `bytes` as RGB. Fails with a `Format` error: "无法识别的图片格式" when no
// signature matches; "图片太大：W×H 像素，超过 1 亿像素的上限" past kMaxPicturePixels;
// "图片没有有效的宽和高" for a zero size; otherwise "<format> 图片解码失败" with the decoder's
// own text as its cause.
Result<RgbImage> decode_picture(std::string_view bytes);

}  // namespace kovra
