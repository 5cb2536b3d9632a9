// Makes the seeds of the picture fuzz targets: small pictures of every colour form each format
// has, written by the test builders and the formats' own encoders (libpng, libtiff, libwebp,
// TurboJPEG), nothing of outside origin. Run from the repository root:
//   g++ -std=c++20 -I kovra-engine/tests -o /tmp/make_picture_seeds fuzz/make_picture_seeds.cpp \
//     $(pkg-config --cflags --libs libpng libtiff-4 libwebp libturbojpeg zlib)
//   /tmp/make_picture_seeds fuzz/seeds
#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/picture_bytes.h"

using namespace kovra::testing_support;
namespace fs = std::filesystem;

// Root of all the seed folders. main sets it before the first call of put, which builds every path
// from it.
static std::string seed_dir;

// Creates the target's folder with any missing parents first, since ofstream cannot. A folder that
// already exists is left as it is, so repeated calls for one target are fine.
static void put(const std::string& target, const std::string& name, const std::string& bytes) {
  fs::create_directories(seed_dir + "/" + target);
  std::ofstream(seed_dir + "/" + target + "/" + name, std::ios::binary) << bytes;
}

// Reads back what an encoder wrote to disk, so the encoder must have closed the file before this
// is called. A missing or empty file gives an empty string.
static std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// `channels` samples a pixel of a small pattern.
static std::string pattern(int width, int height, int channels) {
  // Samples are packed with no row padding, and each sum is cut to its low byte: x 1, y 2, c 1
  // gives 37 + 182 + 59 = 278, stored as 22. For formats that pack several pixels in a byte,
  // callers pass the bytes of a row as the width.
  std::string out;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < channels; ++c)
        out += static_cast<char>((x * 37 + y * 91 + c * 59) & 0xFF);
    }
  }
  return out;
}

static std::string interlaced_png(int width, int height) {
  const std::string path = "/tmp/kovra-seed-interlaced.png";
  FILE* file = std::fopen(path.c_str(), "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // 0.45455 is 1/2.2. The gamma has to be set before png_write_info, which writes the chunks that
  // precede the image data.
  png_set_gAMA(png, info, 0.45455);
  png_write_info(png, info);
  std::string samples = pattern(width, height, 3);
  std::vector<png_bytep> rows(height);
  // The row pointers point into samples, so that string must stay alive and unchanged until
  // png_write_image returns. At width 13 the rows start 39 bytes apart.
  for (int y = 0; y < height; ++y) rows[y] = reinterpret_cast<png_bytep>(&samples[y * width * 3]);
  // Adam7 needs the whole picture in memory: this call goes over the rows once for each of the
  // seven passes, which single row writes would leave to the caller.
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes the buffered end of the file, so it must come before file_bytes.
  std::fclose(file);
  return file_bytes(path);
}

// One TIFF variant. samples * bits is the size of a pixel in bits, from which tiff_of derives the
// length of its rows and tiles.
struct TiffForm {
  const char* name;
  int samples;
  int bits;
  int photometric;
  int compression;
  bool tiled;
};

// Sets the tags first, because libtiff needs the layout and compression before it takes pixel
// data, then writes either tiles or scanlines and reads the closed file back.
static std::string tiff_of(const TiffForm& form, int width, int height) {
  const std::string path = "/tmp/kovra-seed.tif";
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, form.bits);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, form.samples);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, form.photometric);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, form.compression);
  // RGB accounts for three samples, so the fourth must be declared as alpha. CMYK also has four
  // samples, but all are inks, hence the test of the photometric value.
  if (form.samples == 4 && form.photometric == PHOTOMETRIC_RGB) {
    const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
  }
  if (form.photometric == PHOTOMETRIC_PALETTE) {
    // A colour map needs 2^bits entries a channel, so 256 suits the 8-bit palette form only. Its
    // values are 16-bit, and multiplying by 257 stretches a byte over that range: 255 becomes
    // 65535.
    std::vector<uint16_t> red(256), green(256), blue(256);
    for (int i = 0; i < 256; ++i) {
      red[i] = static_cast<uint16_t>(i * 257);
      green[i] = static_cast<uint16_t>((255 - i) * 257);
      blue[i] = static_cast<uint16_t>((i * 7 & 0xFF) * 257);
    }
    TIFFSetField(tiff, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
  }
  // Rounds up to whole bytes: 16 pixels of one bit take 2 bytes, and 16 pixels of three 16-bit
  // samples take 96.
  const std::size_t row_bytes = (std::size_t(width) * form.samples * form.bits + 7) / 8;
  std::string samples = pattern(static_cast<int>(row_bytes), height, 1);
  if (form.tiled) {
    TIFFSetField(tiff, TIFFTAG_TILEWIDTH, 16);
    TIFFSetField(tiff, TIFFTAG_TILELENGTH, 16);
    // A tile is stored whole even where it reaches past the picture's edge, so one full buffer
    // serves every position. For 8-bit RGB it holds 48 * 16 = 768 bytes.
    std::string tile = pattern(16 * form.samples * form.bits / 8, 16, 1);
    for (int y = 0; y < height; y += 16) {
      for (int x = 0; x < width; x += 16) TIFFWriteTile(tiff, tile.data(), x, y, 0, 0);
    }
  } else {
    // With 8 rows a strip, a 16-line picture is split into two strips.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 8);
    for (int y = 0; y < height; ++y) TIFFWriteScanline(tiff, &samples[y * row_bytes], y, 0);
  }
  // TIFFClose writes out the remaining data and the directory, so the file is complete only after
  // it.
  TIFFClose(tiff);
  return file_bytes(path);
}

// The encoder allocates out and returns its length. The bytes are copied into a string before
// WebPFree releases that buffer. The quality of 50 applies to the lossy calls alone.
static std::string webp_of(int width, int height, bool alpha, bool lossless) {
  const int channels = alpha ? 4 : 3;
  const std::string samples = pattern(width, height, channels);
  const auto* in = reinterpret_cast<const uint8_t*>(samples.data());
  uint8_t* out = nullptr;
  const int stride = width * channels;
  std::size_t size = 0;
  if (lossless) {
    size = alpha ? WebPEncodeLosslessRGBA(in, width, height, stride, &out)
                 : WebPEncodeLosslessRGB(in, width, height, stride, &out);
  } else {
    size = alpha ? WebPEncodeRGBA(in, width, height, stride, 50, &out)
                 : WebPEncodeRGB(in, width, height, stride, 50, &out);
  }
  std::string bytes(reinterpret_cast<const char*>(out), size);
  WebPFree(out);
  return bytes;
}

// TurboJPEG allocates the output because jpeg starts null, so it is copied before tjFree. The
// 4:2:0 form works in blocks of 16 by 16 pixels, so the 24-pixel width used below ends in a partly
// filled block.
static std::string progressive_jpeg(int width, int height) {
  const std::string samples = pattern(width, height, 3);
  tjhandle handle = tjInitCompress();
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  tjCompress2(handle, reinterpret_cast<const unsigned char*>(samples.data()), width, 0, height,
              TJPF_RGB, &jpeg, &size, TJSAMP_420, 75, TJFLAG_PROGRESSIVE);
  std::string out(reinterpret_cast<const char*>(jpeg), size);
  tjFree(jpeg);
  tjDestroy(handle);
  return out;
}

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  seed_dir = argv[1];
  put("picture_png", "rgb.png",
      png_bytes({.width = 16, .height = 16, .samples = pattern(16, 16, 3)}));
  // Sixteen one-bit pixels fill 2 bytes a row, hence a pattern width of 2.
  put("picture_png", "grey_1bit.png",
      png_bytes({.width = 16,
                 .height = 4,
                 .colour = PngColour::Grey,
                 .depth = 1,
                 .samples = pattern(2, 4, 1)}));
  // Eight 4-bit indices take 4 bytes a row, and 16 palette entries cover every index from 0 to 15.
  // The transparency lists alpha for the first three entries, the others being opaque. Its length
  // is given explicitly because the leading NUL would otherwise end the string.
  put("picture_png", "palette_trns.png",
      png_bytes({.width = 8,
                 .height = 8,
                 .colour = PngColour::Palette,
                 .depth = 4,
                 .samples = pattern(4, 8, 1),
                 .palette = pattern(16, 1, 3),
                 .transparency = std::string("\x00\x80\xFF", 3)}));
  // Four samples of 16 bits make 8 bytes a pixel.
  put("picture_png", "rgba16.png",
      png_bytes({.width = 8,
                 .height = 8,
                 .colour = PngColour::Rgba,
                 .depth = 16,
                 .samples = pattern(8, 8, 8)}));
  put("picture_png", "grey_alpha.png",
      png_bytes(
          {.width = 8, .height = 8, .colour = PngColour::GreyAlpha, .samples = pattern(8, 8, 2)}));
  // Neither 13 nor 11 is a multiple of 8, so the interlace passes meet incomplete 8 by 8 blocks.
  put("picture_png", "interlaced_gamma.png", interlaced_png(13, 11));

  put("picture_jpeg", "rgb_444.jpg", jpeg_bytes(16, 16, TJPF_RGB, pattern(16, 16, 3), 75));
  put("picture_jpeg", "grey.jpg", jpeg_bytes(16, 8, TJPF_GRAY, pattern(16, 8, 1), 75));
  put("picture_jpeg", "cmyk.jpg", jpeg_bytes(8, 8, TJPF_CMYK, pattern(8, 8, 4), 75));
  put("picture_jpeg", "progressive_420.jpg", progressive_jpeg(24, 16));

  const TiffForm tiffs[] = {
      {"rgb_none.tif", 3, 8, PHOTOMETRIC_RGB, COMPRESSION_NONE, false},
      {"rgb_lzw.tif", 3, 8, PHOTOMETRIC_RGB, COMPRESSION_LZW, false},
      {"rgba_deflate.tif", 4, 8, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE, false},
      {"grey_packbits.tif", 1, 8, PHOTOMETRIC_MINISBLACK, COMPRESSION_PACKBITS, false},
      {"bilevel_g4.tif", 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, false},
      {"palette.tif", 1, 8, PHOTOMETRIC_PALETTE, COMPRESSION_NONE, false},
      {"cmyk.tif", 4, 8, PHOTOMETRIC_SEPARATED, COMPRESSION_NONE, false},
      {"rgb16.tif", 3, 16, PHOTOMETRIC_RGB, COMPRESSION_NONE, false},
      {"rgb_tiled.tif", 3, 8, PHOTOMETRIC_RGB, COMPRESSION_LZW, true},
  };
  for (const TiffForm& form : tiffs) put("picture_tiff", form.name, tiff_of(form, 16, 16));

  // Seven pixels take 21 bytes, which BMP pads to 24 in the file. The 32-bit rows of the next seed
  // need no padding.
  put("picture_bmp", "rgb24.bmp", bmp_bytes(7, 5, 24, pattern(7, 5, 3)));
  put("picture_bmp", "rgba32.bmp", bmp_bytes(8, 4, 32, pattern(8, 4, 4)));
  // A negative height marks rows stored from the top down. The pattern still takes the plain count
  // of 3 rows.
  put("picture_bmp", "top_down.bmp", bmp_bytes(5, -3, 24, pattern(5, 3, 3)));

  put("picture_webp", "lossless.webp", webp_of(16, 16, false, true));
  put("picture_webp", "lossless_alpha.webp", webp_of(16, 16, true, true));
  put("picture_webp", "lossy.webp", webp_of(16, 16, false, false));
  put("picture_webp", "lossy_alpha.webp", webp_of(16, 16, true, false));
  return 0;
}
