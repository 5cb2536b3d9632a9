// Fax-coded test data made at test time: bilevel pictures drawn by code and encoded by libtiff, an
// encoder independent of the decoder under test, in each of the codings scanned PDFs use.
#pragma once

#include <tiffio.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kovra::testing {

// A bilevel picture, one byte per pixel: 0 black, 255 white.
struct Bilevel {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;

  bool black(std::uint32_t x, std::uint32_t y) const { return pixels[y * width + x] == 0; }
};

// A picture with runs of many lengths: short and long, make-up lengths past 64, 1728 and 2560
// where the width allows, lines that repeat the line above, an all-black line and lines that
// start black.
inline Bilevel draw_fax_page(std::uint32_t width, std::uint32_t height) {
  Bilevel page{width, height, std::vector<std::uint8_t>(std::size_t{width} * height, 255)};
  std::uint32_t seed = 12345;
  auto next = [&seed](std::uint32_t bound) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % bound;
  };
  for (std::uint32_t y = 0; y < height; ++y) {
    std::uint8_t* row = &page.pixels[std::size_t{y} * width];
    if (y % 7 == 3 && y > 0) {  // the line above again
      std::copy(row - width, row, row);
      continue;
    }
    if (y % 11 == 5) {  // all black
      std::fill(row, row + width, 0);
      continue;
    }
    bool black = y % 5 == 1;
    const std::uint32_t scale = (y % 3 == 0) ? 3000 : (y % 3 == 1 ? 200 : 9);
    for (std::uint32_t x = 0; x < width;) {
      const std::uint32_t run = 1 + next(scale);
      const std::uint32_t end = std::min(width, x + run);
      if (black) std::fill(row + x, row + end, 0);
      x = end;
      black = !black;
    }
  }
  return page;
}

// A libtiff fax coding and what a PDF's /DecodeParms say about data in it.
struct FaxCoding {
  const char* name;
  int compression;        // COMPRESSION_CCITTFAX3, COMPRESSION_CCITTFAX4 or COMPRESSION_CCITTRLE
  std::uint32_t options;  // GROUP3OPT_* for Group 3
  int k;                  // the /K that describes the data
  bool byte_align;        // the /EncodedByteAlign that describes the data
};

inline const FaxCoding kFaxCodings[] = {
    {"group 4", COMPRESSION_CCITTFAX4, 0, -1, false},
    {"group 3 one-dimensional", COMPRESSION_CCITTFAX3, 0, 0, false},
    {"group 3 one-dimensional, aligned end-of-line codes", COMPRESSION_CCITTFAX3,
     GROUP3OPT_FILLBITS, 0, false},
    {"group 3 two-dimensional", COMPRESSION_CCITTFAX3, GROUP3OPT_2DENCODING, 4, false},
    {"group 3 two-dimensional, aligned end-of-line codes", COMPRESSION_CCITTFAX3,
     GROUP3OPT_2DENCODING | GROUP3OPT_FILLBITS, 4, false},
    {"modified Huffman, lines on byte boundaries", COMPRESSION_CCITTRLE, 0, 0, true},
};

// Writes `page` as a one-strip TIFF file coded in `coding`; false when libtiff cannot.
inline bool write_fax_tiff(const Bilevel& page, const FaxCoding& coding,
                           const std::filesystem::path& path) {
  TIFFSetWarningHandler(nullptr);
  TIFF* out = TIFFOpen(path.c_str(), "w");
  if (out == nullptr) return false;
  TIFFSetField(out, TIFFTAG_IMAGEWIDTH, page.width);
  TIFFSetField(out, TIFFTAG_IMAGELENGTH, page.height);
  TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(out, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(out, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  TIFFSetField(out, TIFFTAG_COMPRESSION, coding.compression);
  TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, page.height);
  TIFFSetField(out, TIFFTAG_YRESOLUTION, 200.0);
  TIFFSetField(out, TIFFTAG_XRESOLUTION, 200.0);
  TIFFSetField(out, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  if (coding.compression == COMPRESSION_CCITTFAX3) {
    TIFFSetField(out, TIFFTAG_GROUP3OPTIONS, coding.options);
  }
  std::vector<std::uint8_t> row((page.width + 7) / 8);
  bool written = true;
  for (std::uint32_t y = 0; y < page.height; ++y) {
    std::fill(row.begin(), row.end(), 0);
    for (std::uint32_t x = 0; x < page.width; ++x) {
      if (page.black(x, y)) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
    written = written && TIFFWriteScanline(out, row.data(), y, 0) == 1;
  }
  TIFFClose(out);
  return written;
}

// A path in the temporary folder for this process's scratch file `name`.
inline std::filesystem::path fax_scratch_path(const std::string& name) {
  return std::filesystem::temp_directory_path() /
         ("kovra-ccitt-" + std::to_string(::getpid()) + "-" + name);
}

// Encodes `page` with libtiff in `coding` and answers the coded data alone (one strip).
inline std::string encode_fax(const Bilevel& page, const FaxCoding& coding) {
  const std::filesystem::path path = fax_scratch_path("page.tif");
  std::string coded;
  if (write_fax_tiff(page, coding, path)) {
    if (TIFF* in = TIFFOpen(path.c_str(), "r")) {
      const tmsize_t size = TIFFRawStripSize(in, 0);
      coded.resize(static_cast<std::size_t>(size));
      TIFFReadRawStrip(in, 0, coded.data(), size);
      TIFFClose(in);
    }
  }
  std::filesystem::remove(path);
  return coded;
}

}  // namespace kovra::testing
