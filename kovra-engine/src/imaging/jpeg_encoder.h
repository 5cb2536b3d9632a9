// Encoding RGB images as JPEG files. Stateless; safe to call from any thread.
#pragma once

#include <string>

#include "kovra/documents.h"
#include "kovra/error.h"

namespace kovra {

// The quality of every JPEG the application writes (1 to 100).
inline constexpr int kJpegQuality = 85;

// `image` as the bytes of a baseline JPEG file (4:2:0 chroma) of quality `quality`. Fails with
// "图片编码失败：" and the encoder's text, or "图片数据不完整" when the pixel buffer is not width ×
// height × 3 bytes or the image is empty.
Result<std::string> encode_jpeg(const RgbImage& image, int quality = kJpegQuality);

}  // namespace kovra
