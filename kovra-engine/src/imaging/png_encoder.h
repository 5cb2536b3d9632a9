// Encoding RGB images as PNG files, the lossless form in which a blacked-out picture is written.
// Stateless; safe to call from any thread.
#pragma once

#include <string>

#include "kovra/documents.h"
#include "kovra/error.h"

namespace kovra {

// `image` as the bytes of a PNG file of 8-bit RGB pixels, not interlaced. Fails with
// "图片数据不完整" when the pixel buffer is not width × height × 3 bytes or the image is empty, or
// with "图片编码失败：" and the encoder's text.
Result<std::string> encode_png(const RgbImage& image);

}  // namespace kovra
