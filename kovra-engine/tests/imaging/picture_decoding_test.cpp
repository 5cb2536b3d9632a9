/*
 * Builds small pictures as files of each format, feeds the bytes to picture_format and
 * decode_picture, and compares the pixels or the error with a table. The helpers at the top encode
 * known samples with libpng, libtiff, TurboJPEG and libwebp or through the shared support
 * functions, so the expected pixels are known in advance. Damaged and lying files come from
 * patching or cutting good ones at fixed byte offsets. Those tests therefore depend on the layout
 * the helpers write, such as where a frame header or a TIFF directory sits.
 */
#include "kovra/picture_decoding.h"

#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "imaging/messages.h"
#include "support/picture_bytes.h"
#include "support/temp_folder.h"

namespace kovra {
namespace {

namespace messages = imaging_messages;
using testing_support::bmp_bytes;
using testing_support::jpeg_bytes;
using testing_support::png_bytes;
using testing_support::PngColour;
using testing_support::PngPicture;
using testing_support::TempFolder;

// The 3×2 picture every format is tested with: red, green, blue over white, black, an orange.
const std::vector<std::uint8_t> kColours = {255, 0,   0,   0, 255, 0, 0,   0,   255,
                                            255, 255, 255, 0, 0,   0, 200, 120, 40};

// The iterator pair copies by length, so zero samples, which these pictures are full of, do not
// end the string.
std::string as_string(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// The RGB samples of kColours with an alpha sample after each pixel.
std::string with_alpha(const std::vector<std::uint8_t>& rgb,
                       const std::vector<std::uint8_t>& alpha) {
  std::string out;
  // The number of alpha samples sets the number of pixels, so `rgb` must hold at least three times
  // as many. Pixel 2 of kColours takes samples 6 to 8, then alpha[2], giving 0, 0, 255, 51.
  for (std::size_t i = 0; i < alpha.size(); ++i) {
    out.append(reinterpret_cast<const char*>(&rgb[i * 3]), 3);
    out += static_cast<char>(alpha[i]);
  }
  return out;
}

// TIFF pages of 8-bit RGB (or RGBA with unassociated alpha, for 4 `samples`), uncompressed, one
// strip each, written by libtiff to a file.
std::string tiff_bytes(const std::vector<std::vector<std::uint8_t>>& pages, std::uint32_t width,
                       std::uint32_t height, int samples = 3) {
  // libtiff is given a file name here, so the pages go through a file in a folder of their own and
  // are read back whole.
  TempFolder folder("kovra-tiff");
  const std::string path = (folder.path() / "pages.tif").string();
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  for (const std::vector<std::uint8_t>& page : pages) {
    // The tags are set again for each page, because TIFFWriteDirectory below ends the current
    // directory and starts an empty one.
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    // RGB photometry accounts for three samples, so the fourth has to be declared. Unassociated
    // alpha means the colours are stored as they are, not multiplied by alpha beforehand.
    if (samples == 4) {
      const std::uint16_t extra = EXTRASAMPLE_UNASSALPHA;
      TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    // As many rows a strip as the page has makes strip 0 the whole page, so the single write below
    // stores all its pixels. `page` must hold width × height × samples bytes.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, height);
    TIFFWriteEncodedStrip(tiff, 0, const_cast<std::uint8_t*>(page.data()),
                          static_cast<tmsize_t>(page.size()));
    TIFFWriteDirectory(tiff);
  }
  // Closing flushes what libtiff still buffers, so it has to come before the file is read.
  TIFFClose(tiff);
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// An Adam7-interlaced 8-bit RGB PNG written by libpng.
std::string interlaced_png(const std::vector<std::uint8_t>& rgb, std::uint32_t width,
                           std::uint32_t height) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng hands its output over in pieces. The lambda must stay without captures to convert to a
  // C function pointer, so it reaches `out` through the I/O pointer registered with it.
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t size) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), size);
      },
      nullptr);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_bytep> rows(height);
  for (std::uint32_t y = 0; y < height; ++y) {
    // The rows point into `rgb` without a copy, so it has to stay alive until the image is
    // written. In a picture 3 pixels wide, row 1 starts at sample 9. The cast only drops const, as
    // libpng reads the rows here.
    rows[y] = const_cast<png_bytep>(&rgb[std::size_t{y} * width * 3]);
  }
  // png_write_image runs the seven Adam7 passes itself, going over the rows again for each, which
  // is why it needs the full set of row pointers rather than one row at a time.
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// `alpha` says whether `samples` holds four or three bytes a pixel; the stride follows from it,
// and rows have no padding. libwebp's simple lossless calls may change the colours under fully
// transparent pixels, which does not matter to a test that blends them over white.
std::string webp_lossless(const std::string& samples, std::uint32_t width, std::uint32_t height,
                          bool alpha) {
  std::uint8_t* out = nullptr;
  const auto* in = reinterpret_cast<const std::uint8_t*>(samples.data());
  const int w = static_cast<int>(width), h = static_cast<int>(height);
  const std::size_t size = alpha ? WebPEncodeLosslessRGBA(in, w, h, w * 4, &out)
                                 : WebPEncodeLosslessRGB(in, w, h, w * 3, &out);
  std::string bytes(reinterpret_cast<const char*>(out), size);
  // libwebp allocated the output, so it is released with WebPFree, and only after the string has
  // taken its copy.
  WebPFree(out);
  return bytes;
}

// The test picture as each format stores it.
std::string png_rgb() {
  return png_bytes(
      {.width = 3, .height = 2, .colour = PngColour::Rgb, .samples = as_string(kColours)});
}
// JPEG is lossy, so tests compare this picture with a tolerance, unlike png_rgb().
std::string jpeg_rgb() { return jpeg_bytes(3, 2, TJPF_RGB, as_string(kColours)); }

std::string hex(const std::vector<std::uint8_t>& pixels) {
  std::string out;
  // Room for two digits, the space and the terminating zero: 200 becomes "c8 ".
  char byte[4];
  for (std::uint8_t value : pixels) {
    std::snprintf(byte, sizeof byte, "%02x ", value);
    out += byte;
  }
  return out;
}

// Decoding must give 8-bit RGB whatever the file stores: greys are spread over three channels,
// palettes looked up, 16-bit samples reduced and transparency blended over white. A new format or
// variant needs just another row in the table.
TEST(PictureDecoding, EachFormatDecodesToItsPixels) {
  struct Case {
    std::string name;
    std::string bytes;
    std::vector<std::uint8_t> expected;  // 3×2 RGB
    int tolerance = 0;                   // lossy formats: the largest difference of one sample
  };
  const std::vector<std::uint8_t> greys = {0, 60, 128, 200, 255, 7};
  std::vector<std::uint8_t> grey_rgb;
  // A grey of 60 is expected as the pixel 60, 60, 60.
  for (std::uint8_t g : greys) grey_rgb.insert(grey_rgb.end(), {g, g, g});
  std::string sixteen_bit;
  // Writing a byte twice multiplies it by 257, so 200 becomes 0xC8C8, or 51400. Taking the high
  // byte and dividing by 257 both give 200 back, so the expected pixels are exact, and the byte
  // order does not matter.
  for (std::uint8_t value : kColours)
    sixteen_bit += {static_cast<char>(value), static_cast<char>(value)};
  // Alpha 0 gives white, 255 the colour, 51 (a fifth) mixes a fifth of the colour into white.
  const std::vector<std::uint8_t> alpha = {0, 255, 51, 255, 255, 0};
  // The third pixel is blue with alpha 51. White adds 255 - 51 = 204 to each channel and the
  // colour adds a fifth of itself, so 0, 0, 255 becomes 204, 204, 255.
  const std::vector<std::uint8_t> over_white = {255, 255, 255, 0, 255, 0, 204, 204, 255,
                                                255, 255, 255, 0, 0,   0, 255, 255, 255};
  const std::string rgba_samples = with_alpha(kColours, alpha);
  // tiff_bytes takes byte vectors where the other helpers take strings, so the same samples are
  // kept in both forms.
  const std::vector<std::uint8_t> rgba(rgba_samples.begin(), rgba_samples.end());
  std::string grey_alpha;
  for (std::size_t i = 0; i < greys.size(); ++i) grey_alpha += {char(greys[i]), char(alpha[i])};
  std::vector<std::uint8_t> grey_over_white;
  for (std::size_t i = 0; i < greys.size(); ++i) {
    // Adding 127 rounds the division to the nearest value. Grey 128 with alpha 51 gives (6528 +
    // 127) / 255 = 26, where cutting off would give 25, and white adds 204 for a total of 230. The
    // first term is at most alpha, so the sum cannot pass 255.
    const auto g = static_cast<std::uint8_t>((greys[i] * alpha[i] + 127) / 255 + 255 - alpha[i]);
    grey_over_white.insert(grey_over_white.end(), {g, g, g});
  }
  // Photo editors store CMYK JPEGs inverted: 255 is no ink. Cyan, magenta, yellow, no ink, full
  // black, and a half black.
  std::string inverted_cmyk;
  // Four samples a pixel, in the order C, M, Y, K. Each expected channel is its ink sample times K
  // over 255: 0, 255, 255, 255 gives the RGB pixel 0, 255, 255, and the last pixel gives 255 × 127
  // / 255 = 127 in each channel.
  for (std::uint8_t value :
       std::vector<std::uint8_t>{0,   255, 255, 255, 255, 0,   255, 255, 255, 255, 0,   255,
                                 255, 255, 255, 255, 255, 255, 255, 0,   255, 255, 255, 127}) {
    inverted_cmyk += static_cast<char>(value);
  }
  const std::vector<std::uint8_t> cmyk_rgb = {0,   255, 255, 255, 0, 255, 255, 255, 0,
                                              255, 255, 255, 0,   0, 0,   127, 127, 127};
  // Rows without a tolerance must match exactly. In the palette with a transparent entry, the
  // transparency string covers entry 0 alone; PNG treats entries past its end as opaque, so index
  // 0 turns white and index 1 keeps 16, 32, 48. Strings holding zero bytes are given with their
  // length, as a plain literal would end at the first zero. A negative BMP height means the rows
  // are stored from the top down.
  const Case cases[] = {
      {"PNG, RGB", png_rgb(), kColours},
      {"PNG, grey",
       png_bytes({.width = 3, .height = 2, .colour = PngColour::Grey, .samples = as_string(greys)}),
       grey_rgb},
      {"PNG, 2-bit palette",
       png_bytes({.width = 3,
                  .height = 2,
                  .colour = PngColour::Palette,
                  .depth = 2,
                  // indexes 0 1 2 / 3 0 1, two bits each, rows padded to a byte
                  .samples = std::string{char(0b00011000), char(0b11000100)},
                  .palette = std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF", 12)}),
       {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255, 0}},
      {"PNG, 16-bit RGB",
       png_bytes({.width = 3,
                  .height = 2,
                  .colour = PngColour::Rgb,
                  .depth = 16,
                  .samples = sixteen_bit}),
       kColours},
      {"PNG, RGBA over white",
       png_bytes({.width = 3,
                  .height = 2,
                  .colour = PngColour::Rgba,
                  .samples = with_alpha(kColours, alpha)}),
       over_white},
      {"PNG, grey with alpha over white",
       png_bytes({.width = 3, .height = 2, .colour = PngColour::GreyAlpha, .samples = grey_alpha}),
       grey_over_white},
      {"PNG, palette with a transparent entry",
       png_bytes({.width = 3,
                  .height = 2,
                  .colour = PngColour::Palette,
                  .samples = std::string("\x00\x01\x00\x01\x00\x01", 6),
                  .palette = std::string("\x00\x00\xFF\x10\x20\x30", 6),
                  .transparency = std::string("\x00", 1)}),
       {255, 255, 255, 16, 32, 48, 255, 255, 255, 16, 32, 48, 255, 255, 255, 16, 32, 48}},
      {"PNG, interlaced", interlaced_png(kColours, 3, 2), kColours},
      {"JPEG, RGB", jpeg_rgb(), kColours, 8},
      {"JPEG, grey", jpeg_bytes(3, 2, TJPF_GRAY, as_string(greys)), grey_rgb, 3},
      {"JPEG, inverted CMYK", jpeg_bytes(3, 2, TJPF_CMYK, inverted_cmyk), cmyk_rgb, 8},
      {"TIFF, RGB", tiff_bytes({kColours}, 3, 2), kColours},
      {"TIFF, RGBA over white", tiff_bytes({rgba}, 3, 2, 4), over_white, 1},
      {"BMP, 24-bit", bmp_bytes(3, 2, 24, as_string(kColours)), kColours},
      {"BMP, 24-bit top-down", bmp_bytes(3, -2, 24, as_string(kColours)), kColours},
      {"BMP, 32-bit with alpha", bmp_bytes(3, 2, 32, with_alpha(kColours, alpha)), over_white},
      {"WebP, lossless RGB", webp_lossless(as_string(kColours), 3, 2, false), kColours},
      {"WebP, lossless RGBA", webp_lossless(with_alpha(kColours, alpha), 3, 2, true), over_white},
  };
  for (const Case& c : cases) {
    const Result<RgbImage> image = decode_picture(c.bytes);
    // A fatal check, because the lines below read the image through the result. It ends the whole
    // test, so later rows of the table do not run after a failure.
    ASSERT_TRUE(image) << c.name << ": " << image.error().display();
    EXPECT_EQ(image->width, 3u) << c.name;
    EXPECT_EQ(image->height, 2u) << c.name;
    // The sizes must agree before the loop indexes both buffers.
    ASSERT_EQ(image->pixels.size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      // With a tolerance of 0 this demands equality, so lossless and lossy formats share one loop.
      EXPECT_NEAR(image->pixels[i], c.expected[i], c.tolerance)
          << c.name << ", sample " << i << ": " << hex(image->pixels);
    }
  }
}

// Libraries warn about some flaws and still give the whole picture; a file that reaches its end
// decodes, as viewers show it.
TEST(PictureDecoding, AJpegWithStrayBytesBeforeAMarkerDecodes) {
  std::string jpeg = jpeg_rgb();
  // The two bytes land where a marker must start, between the last header segment and the scan.
  // Were the scan marker not found, insert would throw, so the test cannot pass on an unchanged
  // file.
  jpeg.insert(jpeg.find("\xFF\xDA"), "\x01\x02");  // before the scan
  const Result<RgbImage> image = decode_picture(jpeg);
  ASSERT_TRUE(image) << image.error().display();
  for (std::size_t i = 0; i < kColours.size(); ++i) {
    EXPECT_NEAR(image->pixels[i], kColours[i], 8) << "sample " << i;
  }
}

TEST(PictureDecoding, ATiffOfTwoPagesGivesTheFirst) {
  // The reversed samples start with 40, 120, 200 instead of 255, 0, 0, so taking the wrong page
  // shows. Comparing the whole vectors also catches pixels of the second page appended to the
  // first.
  const std::vector<std::uint8_t> second(kColours.rbegin(), kColours.rend());
  const Result<RgbImage> image = decode_picture(tiff_bytes({kColours, second}, 3, 2));
  ASSERT_TRUE(image) << image.error().display();
  EXPECT_EQ(image->pixels, kColours);
}

TEST(PictureDecoding, TheFormatComesFromTheContent) {
  struct Case {
    std::string name;
    std::string bytes;
    std::optional<PictureFormat> expected;
  };
  // The TIFF rows are a four-byte signature and filler, enough to name the format but not to
  // decode. Signatures with a zero byte are built with an explicit length to keep it.
  const Case cases[] = {
      {"JPEG", jpeg_rgb(), PictureFormat::Jpeg},
      {"PNG", png_rgb(), PictureFormat::Png},
      {"TIFF, little-endian", std::string("II*\0", 4) + "rest", PictureFormat::Tiff},
      {"TIFF, big-endian", std::string("MM\0*", 4) + "rest", PictureFormat::Tiff},
      {"BigTIFF", std::string("II+\0", 4) + "rest", PictureFormat::Tiff},
      {"BMP", bmp_bytes(3, 2, 24, as_string(kColours)), PictureFormat::Bmp},
      {"WebP", webp_lossless(as_string(kColours), 3, 2, false), PictureFormat::Webp},
      {"a RIFF file of another form", "RIFF\x10\0\0\0WAVEfmt ", std::nullopt},
      {"GIF", "GIF89a\x03\0\x02\0", std::nullopt},
      {"text", "这不是图片", std::nullopt},
      {"nothing", "", std::nullopt},
      {"a JPEG signature cut short", "\xFF\xD8", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(picture_format(c.bytes), c.expected) << c.name;
    // Only unrecognised content goes on to decode_picture here, where it must fail with the
    // general message and not with that of some format.
    if (!c.expected) {
      const Result<RgbImage> image = decode_picture(c.bytes);
      ASSERT_FALSE(image) << c.name;
      EXPECT_EQ(image.error().message, messages::kPictureFormatUnknown) << c.name;
      // The literal pins the wording users see; the check above would still pass if the constant
      // were reworded.
      EXPECT_EQ(image.error().message, "无法识别的图片格式") << c.name;
    }
  }
  // JPEG data in a file named .png decodes as the JPEG it is: only the bytes count.
  const Result<RgbImage> image = decode_picture(jpeg_rgb());
  ASSERT_TRUE(image) << image.error().display();
  EXPECT_EQ(image->width, 3u);
}

// The damage leaves each signature in place, so the format is still recognised and the error must
// be the one of that format's decoder, not the unknown-format one.
TEST(PictureDecoding, TruncatedOrCorruptFilesFailWithTheirFormatsMessage) {
  struct Case {
    std::string name;
    std::string bytes;
    std::string_view message;
  };
  // 12288 samples that step by 7 and wrap at 256, so sample 37 is 259 - 256 = 3. As a 24-bit BMP
  // that is 12288 bytes of rows, so half the file ends well inside the pixels.
  const std::vector<std::uint8_t> big_colours = [] {
    std::vector<std::uint8_t> pixels(64 * 64 * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7);
    return pixels;
  }();
  const std::string png = png_bytes({.width = 64, .height = 64, .samples = as_string(big_colours)});
  const std::string jpeg = jpeg_bytes(64, 64, TJPF_RGB, as_string(big_colours), 90);
  const std::string tiff = tiff_bytes({big_colours}, 64, 64);
  const std::string bmp = bmp_bytes(64, 64, 24, as_string(big_colours));
  const std::string webp = webp_lossless(as_string(big_colours), 64, 64, false);
  std::string png_bad_crc = png;
  // Counted from the end, the end chunk takes 12 bytes and the image chunk's checksum 4, so this
  // byte is among the last four of the data. XOR with a non-zero value changes it whatever it
  // held.
  png_bad_crc[png.size() - 20] ^= 0x55;  // inside the image data: its checksum no longer holds
  std::string jpeg_bad_precision = jpeg;
  // After the two marker bytes come two of length, then the precision at +4. Baseline JPEG has 8
  // bits there.
  jpeg_bad_precision[jpeg.find("\xFF\xC0") + 4] = 3;  // bits a sample in the frame header
  std::string tiff_bad_offset = tiff;
  // Bytes 4 to 7 hold the offset of the first directory. Read little-endian with a zero top byte,
  // it becomes 0x7F7F7F, over 8 million, far past the end of this file.
  tiff_bad_offset[4] = tiff_bad_offset[5] = tiff_bad_offset[6] = '\x7F';  // first directory
  std::string bmp_bad_bits = bmp;
  bmp_bad_bits[28] = 7;  // bits per pixel
  // stb_image reads a compression value it does not know as plain rows.
  std::string bmp_unknown_compression = bmp.substr(0, bmp.size() / 2);
  // The compression field takes bytes 30 to 33, lowest first, so this sets its top byte and gives
  // a number no BMP compression uses. The file is also cut in half, so reading it as plain rows
  // runs out of data.
  bmp_unknown_compression[33] = '\xF7';
  std::string webp_bad_size = webp;
  // The size takes bytes 4 to 7, lowest first. With 0x7F in the second it claims at least 0x7F00 =
  // 32512 bytes, more than the file holds.
  webp_bad_size[5] = '\x7F';  // the RIFF size
  // The cut lengths follow from the formats. A PNG has 8 bytes of signature and 25 of header
  // chunk, together 33, and its end chunk takes 12. A JPEG's end marker takes 2 bytes. A WebP's
  // first 12 bytes are "RIFF", the size and "WEBP".
  const Case cases[] = {
      {"PNG cut in its image data", png.substr(0, png.size() / 2), messages::kPngDecodeFailed},
      {"PNG cut after its header", png.substr(0, 33), messages::kPngDecodeFailed},
      {"PNG without its end chunk", png.substr(0, png.size() - 12), messages::kPngDecodeFailed},
      {"PNG with a broken checksum", png_bad_crc, messages::kPngDecodeFailed},
      {"PNG signature only", png.substr(0, 8), messages::kPngDecodeFailed},
      {"JPEG cut in its scan", jpeg.substr(0, jpeg.size() / 2), messages::kJpegDecodeFailed},
      {"JPEG without its end marker", jpeg.substr(0, jpeg.size() - 2), messages::kJpegDecodeFailed},
      {"JPEG of 3 bits a sample", jpeg_bad_precision, messages::kJpegDecodeFailed},
      {"JPEG signature only", jpeg.substr(0, 3), messages::kJpegDecodeFailed},
      {"TIFF cut in its pixels", tiff.substr(0, tiff.size() / 2), messages::kTiffDecodeFailed},
      {"TIFF with its directory out of the file", tiff_bad_offset, messages::kTiffDecodeFailed},
      {"TIFF signature only", tiff.substr(0, 4), messages::kTiffDecodeFailed},
      {"BMP cut in its pixels", bmp.substr(0, bmp.size() / 2), messages::kBmpDecodeFailed},
      {"BMP of an unknown compression, cut short", bmp_unknown_compression,
       messages::kBmpDecodeFailed},
      {"BMP with 7 bits a pixel", bmp_bad_bits, messages::kBmpDecodeFailed},
      {"BMP signature only", "BM", messages::kBmpDecodeFailed},
      {"WebP cut in its data", webp.substr(0, webp.size() / 2), messages::kWebpDecodeFailed},
      {"WebP with a lying size", webp_bad_size, messages::kWebpDecodeFailed},
      {"WebP signature only", webp.substr(0, 12), messages::kWebpDecodeFailed},
  };
  for (const Case& c : cases) {
    const Result<RgbImage> image = decode_picture(c.bytes);
    ASSERT_FALSE(image) << c.name;
    EXPECT_EQ(image.error().kind, ErrorKind::Format) << c.name;
    EXPECT_EQ(image.error().message, c.message) << c.name << ": " << image.error().display();
    // Exactly one cause must sit beneath the message: neither a bare message nor a chain of them.
    EXPECT_EQ(image.error().causes.size(), 1u) << c.name << ": " << image.error().display();
  }
}

// Headers that claim a huge picture with (next to) no data behind them. Allocating the picture
// first would ask for gigabytes; the size check answers before.
TEST(PictureDecoding, AHugeHeaderFailsWithTheSizeErrorBeforeAllocating) {
  struct Case {
    std::string name;
    std::string bytes;
    std::string expected;
  };
  std::string jpeg = jpeg_rgb();
  // The frame header's height and width (after FF C0, its length and the precision).
  const std::size_t frame = jpeg.find("\xFF\xC0");
  // The marker, length and precision take 5 bytes; the next four are height and width, highest
  // byte first. Just the header lies: the scan still holds 3×2 pixels.
  jpeg.replace(frame + 5, 4, "\xFF\xDC\xFF\xDC");  // 65500, the largest TurboJPEG takes
  std::string tiff = tiff_bytes({kColours}, 3, 2);
  // libtiff writes the directory's entries sorted by tag: width (256) then length (257) first.
  const std::size_t directory = static_cast<unsigned char>(tiff[4]) |
                                static_cast<unsigned char>(tiff[5]) << 8 |
                                static_cast<unsigned char>(tiff[6]) << 16;
  for (std::size_t entry = 0; entry < 2; ++entry) {
    // A directory is a 2-byte count followed by 12-byte entries: tag, type, count, then the value
    // at +8. Width is thus at directory + 2 and length at directory + 14.
    const std::size_t at = directory + 2 + entry * 12;
    // The type has to allow 100000, which does not fit a 16-bit SHORT.
    tiff[at + 2] = 4;                                             // LONG
    tiff.replace(at + 8, 4, std::string("\xA0\x86\x01\x00", 4));  // 100000
  }
  // A lossless WebP's header: 14 bits less one each for width and height.
  std::string webp = "RIFF";
  // The RIFF size counts what follows it: 4 bytes of "WEBP", 8 of chunk header and 5 of chunk
  // data.
  testing_support::put_le(webp, 4 + 8 + 5, 4);
  webp += "WEBPVP8L";
  testing_support::put_le(webp, 5, 4);
  webp += '\x2F';
  // Each field holds 0x3FFF = 16383, so each side is 16384, the most 14 bits can say. That makes
  // about 268 million pixels, past the limit of 100 million. The top four bits stay zero.
  testing_support::put_le(webp, 0x3FFFu | 0x3FFFu << 14, 4);
  // RIFF pads a chunk of odd length, here 5, to an even one.
  webp += '\0';
  const std::string huge = "100000×100000 像素，超过 1 亿像素的上限";
  // 100000×100000 is 10 billion pixels, a hundred times the limit. A side of zero has its own
  // message, checked by the last two rows.
  const Case cases[] = {
      {"PNG", png_bytes({.width = 100000, .height = 100000, .image_data = false}),
       "图片太大：" + huge},
      {"JPEG", jpeg, "图片太大：65500×65500 像素，超过 1 亿像素的上限"},
      {"TIFF", tiff, "图片太大：" + huge},
      {"BMP", bmp_bytes(100000, 100000, 24, ""), "图片太大：" + huge},
      {"WebP", webp, "图片太大：16384×16384 像素，超过 1 亿像素的上限"},
      {"PNG of 0×2", png_bytes({.width = 0, .height = 2, .image_data = false}),
       std::string(messages::kPictureSizeInvalid)},
      {"BMP of 3×0", bmp_bytes(3, 0, 24, ""), std::string(messages::kPictureSizeInvalid)},
  };
  for (const Case& c : cases) {
    const Result<RgbImage> image = decode_picture(c.bytes);
    ASSERT_FALSE(image) << c.name;
    EXPECT_EQ(image.error().kind, ErrorKind::Format) << c.name;
    EXPECT_EQ(image.error().message, c.expected) << c.name << ": " << image.error().display();
  }
  EXPECT_EQ(std::string(messages::kPictureTooLargePrefix) + huge, "图片太大：" + huge);
}

// 12 million pixels are well below the limit of 100 million, so an ordinary photo has to pass the
// size check and decode in full.
TEST(PictureDecoding, APhotoOfTwelveMegapixelsDecodes) {
  constexpr std::uint32_t kWidth = 4000, kHeight = 3000;
  std::string samples(std::size_t{kWidth} * kHeight * 3, '\0');
  for (std::uint32_t y = 0; y < kHeight; ++y) {
    for (std::uint32_t x = 0; x < kWidth; ++x) {
      char* pixel = &samples[(std::size_t{y} * kWidth + x) * 3];
      // Red runs from 0 to 254 across and green from 0 to 254 down, with blue constant. Such slow
      // gradients lose little in JPEG, which allows the tight tolerance below.
      pixel[0] = static_cast<char>(x * 255 / kWidth);
      pixel[1] = static_cast<char>(y * 255 / kHeight);
      pixel[2] = static_cast<char>(90);
    }
  }
  const Result<RgbImage> image = decode_picture(jpeg_bytes(kWidth, kHeight, TJPF_RGB, samples, 85));
  ASSERT_TRUE(image) << image.error().display();
  ASSERT_EQ(image->width, kWidth);
  ASSERT_EQ(image->height, kHeight);
  // The first pixel, one near the middle and the last. Half the buffer is 18000000, a multiple of
  // 3, so adding 3 × 17 stays on a pixel: column 17 of row 1500, with red 1 and green 127. A
  // shifted row or missing tail would show here.
  for (std::size_t at : {std::size_t{0}, samples.size() / 2 + 3 * 17, samples.size() - 3}) {
    for (int c = 0; c < 3; ++c) {
      // The samples are chars, so the cast brings values such as 254 back from negative.
      EXPECT_NEAR(image->pixels[at + c], static_cast<std::uint8_t>(samples[at + c]), 6) << at;
    }
  }
}

}  // namespace
}  // namespace kovra
