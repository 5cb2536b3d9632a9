// Picture files made byte by byte for tests and benchmarks: PNG of any colour type and depth
// (chunks written here, image data through zlib), uncompressed BMP, and JPEG through TurboJPEG.
// Each maker also takes sizes and fields that no honest encoder would write, so that a test can
// hand the decoders a header that lies.
//
//   std::string png = png_bytes({.width = 3, .height = 2, .samples = rgb});
#pragma once

#include <turbojpeg.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kovra::testing_support {

inline void put_be32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(value >> shift & 0xFF);
}
inline void put_le(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

// PNG colour types.
enum class PngColour : std::uint8_t { Grey = 0, Rgb = 2, Palette = 3, GreyAlpha = 4, Rgba = 6 };

struct PngPicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  PngColour colour = PngColour::Rgb;
  std::uint8_t depth = 8;
  // The samples of every row, rows from the top, each row's bytes packed as the depth says
  // (16-bit samples most significant byte first); no filter bytes.
  std::string samples = {};
  std::string palette = {};       // PLTE: three bytes an entry
  std::string transparency = {};  // tRNS, when not empty
  bool image_data = true;         // false: no IDAT at all (a header only)
};

inline void put_png_chunk(std::string& out, std::string_view type, std::string_view data) {
  put_be32(out, static_cast<std::uint32_t>(data.size()));
  std::string body(type);
  body += data;
  out += body;
  put_be32(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                 static_cast<uInt>(body.size()))));
}

inline std::string png_bytes(const PngPicture& picture) {
  std::string out = "\x89PNG\r\n\x1A\n";
  std::string header;
  put_be32(header, picture.width);
  put_be32(header, picture.height);
  header += static_cast<char>(picture.depth);
  header += static_cast<char>(picture.colour);
  header += std::string(3, '\0');  // deflate, adaptive filtering, no interlace
  put_png_chunk(out, "IHDR", header);
  if (!picture.palette.empty()) put_png_chunk(out, "PLTE", picture.palette);
  if (!picture.transparency.empty()) put_png_chunk(out, "tRNS", picture.transparency);
  if (picture.image_data) {
    std::string rows;
    const std::size_t row_bytes = picture.height ? picture.samples.size() / picture.height : 0;
    for (std::uint32_t y = 0; y < picture.height; ++y) {
      rows += '\0';  // filter: none
      rows += picture.samples.substr(y * row_bytes, row_bytes);
    }
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    std::string deflated(size, '\0');
    compress2(reinterpret_cast<Bytef*>(deflated.data()), &size,
              reinterpret_cast<const Bytef*>(rows.data()), static_cast<uLong>(rows.size()), 6);
    deflated.resize(size);
    put_png_chunk(out, "IDAT", deflated);
  }
  put_png_chunk(out, "IEND", "");
  return out;
}

// An uncompressed BMP (BITMAPINFOHEADER) of `bits` 24 or 32 from RGB or RGBA samples, rows from
// the top. `width` and `height` are written as given (a negative height is a top-down bitmap);
// `samples` may be shorter than they say.
inline std::string bmp_bytes(std::int32_t width, std::int32_t height, int bits,
                             std::string_view samples) {
  const int channels = bits / 8;
  const std::uint64_t abs_height = height < 0 ? -std::int64_t{height} : height;
  const std::uint64_t row_bytes = (std::uint64_t(bits) * std::uint64_t(width) + 31) / 32 * 4;
  std::string pixels;
  if (!samples.empty()) {
    for (std::uint64_t r = 0; r < abs_height; ++r) {
      const std::uint64_t y = height < 0 ? r : abs_height - 1 - r;  // stored bottom row first
      std::string row;
      for (std::int32_t x = 0; x < width; ++x) {
        const std::string_view s = samples.substr((y * width + x) * channels, channels);
        row += s[2];
        row += s[1];
        row += s[0];
        if (channels == 4) row += s[3];
      }
      row.resize(row_bytes, '\0');
      pixels += row;
    }
  }
  std::string out = "BM";
  put_le(out, 54 + pixels.size(), 4);
  put_le(out, 0, 4);
  put_le(out, 54, 4);  // where the pixels start
  put_le(out, 40, 4);  // BITMAPINFOHEADER
  put_le(out, static_cast<std::uint32_t>(width), 4);
  put_le(out, static_cast<std::uint32_t>(height), 4);
  put_le(out, 1, 2);  // planes
  put_le(out, bits, 2);
  put_le(out, 0, 4);  // BI_RGB
  put_le(out, pixels.size(), 4);
  put_le(out, 2835, 4);  // 72 dpi
  put_le(out, 2835, 4);
  put_le(out, 0, 4);
  put_le(out, 0, 4);
  return out + pixels;
}

// A JPEG of `samples` (TJPF_RGB, TJPF_GRAY or TJPF_CMYK, rows from the top) at `quality`, chroma
// not subsampled (grey for TJPF_GRAY).
inline std::string jpeg_bytes(std::uint32_t width, std::uint32_t height, TJPF format,
                              std::string_view samples, int quality = 100) {
  tjhandle handle = tjInitCompress();
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  const int subsampling = format == TJPF_GRAY ? TJSAMP_GRAY : TJSAMP_444;
  tjCompress2(handle, reinterpret_cast<const unsigned char*>(samples.data()),
              static_cast<int>(width), 0, static_cast<int>(height), format, &jpeg, &size,
              subsampling, quality, 0);
  std::string out(reinterpret_cast<const char*>(jpeg), size);
  tjFree(jpeg);
  tjDestroy(handle);
  return out;
}

}  // namespace kovra::testing_support
