// Turning the stored data of one scanned page image into an 8-bit RGB picture: fax-coded data,
// JPEG data and raw samples. These functions see only bytes and parameters, never the PDF around
// them; `scanned_pages.h` reads those from the file. Stateless; safe to call from any thread.
//
// Every decoder checks the picture's size against kMaxScanImagePixels before it allocates the
// picture, and fails with a `Format` error whose message is the user's text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kovra/documents.h"
#include "kovra/error.h"
#include "kovra/pdf_repair.h"

namespace kovra {

// What the /DecodeParms of a fax image say, with their defaults.
struct FaxImageParams {
  int k = 0;  // negative: Group 4; otherwise Group 3
  std::uint16_t columns = 1728;
  std::uint16_t rows = 0;   // lines of Group 4 data (0: until the data ends)
  bool black_is_1 = false;  // the picture comes out inverted
  bool encoded_byte_align = false;
};

// Decodes fax-coded data: one grey pixel per decoded pixel, 0 black and 255 white (swapped with
// `black_is_1`), as many rows as lines were decoded. Data that breaks off after some lines gives
// those lines; data that yields no line fails with "扫描页（传真压缩）解码失败".
Result<RgbImage> decode_fax_image(std::string_view data, const FaxImageParams& params);

// Decodes JPEG data (greyscale, colour or CMYK, its samples taken as stored) to RGB with the
// shared JPEG decoder. Fails with "扫描页 JPEG 解码失败：" and the decoder's text.
Result<RgbImage> decode_jpeg_image(std::string_view data);

// The description of raw samples: size, bits per component (8 when absent) and colour-space name
// (none when absent or not a name).
struct RawImageParams {
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  std::int64_t bits_per_component = 8;
  std::optional<std::string> color_space;
};

// Reads raw samples row by row from the top: 1 bit per pixel (a set bit is white), or 8 bits per
// component with 1 (grey), 3 (RGB) or 4 (CMYK) components, taken from the colour-space name or,
// without one, from the data size. Samples past the end of the data count as white (as no ink for
// CMYK). Other depths fail with "扫描页的像素格式暂不支持（N 位）".
Result<RgbImage> decode_raw_image(std::string_view data, const RawImageParams& params);

// `image` turned clockwise by `quarter_turns` quarter turns (taken modulo 4).
RgbImage rotate_quarter_turns(RgbImage image, int quarter_turns);

// The message of a page image that is too large, naming its size.
std::string image_too_large_message(std::uint64_t width, std::uint64_t height);

}  // namespace kovra
