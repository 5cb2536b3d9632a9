/*
 * Checks how page images are taken out of scanned PDFs and decoded to RGB. Small helpers make the
 * image dictionaries and the stored bytes (raw, deflated, JPEG or fax), PdfBuilder places them on
 * pages, and extract_scanned_page_images gets the finished file as bytes. The answer is one
 * picture for each page that yields one, or an error when none does, and the tests compare sizes,
 * pixels and messages. Expected pixels come from the same source that was encoded, so no image
 * files are needed.
 */
#include <gtest/gtest.h>
#include <turbojpeg.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "kovra/pdf_repair.h"
#include "pdf/ccitt_fixtures.h"
#include "pdf/repair_messages.h"
#include "pdf/repair_pdf_builder.h"

namespace kovra {
namespace {

namespace messages = pdf_repair_messages;
using testing::Bilevel;
using testing::draw_fax_page;
using testing::encode_fax;
using testing::FaxCoding;
using testing::kFaxCodings;
using testing::PageImage;
using testing::PdfBuilder;

// `parms` is PDF source text, either a dictionary or an array with one dictionary per filter. When
// it is empty the /DecodeParms key is left out altogether, which makes the decoder fall back on
// its defaults.
std::string fax_dict(std::uint32_t width, std::uint32_t height, const std::string& parms) {
  return "<< /Width " + std::to_string(width) + " /Height " + std::to_string(height) +
         " /BitsPerComponent 1 /ColorSpace /DeviceGray /Filter /CCITTFaxDecode" +
         (parms.empty() ? "" : " /DecodeParms " + parms) + " >>";
}

// A raw RGB image dictionary of the given size.
std::string rgb_dict(std::uint32_t width, std::uint32_t height, const std::string& more = "") {
  return "<< /Width " + std::to_string(width) + " /Height " + std::to_string(height) +
         " /BitsPerComponent 8 /ColorSpace /DeviceRGB " + more + " >>";
}

// Rows follow each other without padding, so the result has width × height × 3 bytes: 18 for a 3×2
// image.
std::string solid_rgb(std::uint32_t width, std::uint32_t height, std::uint8_t r, std::uint8_t g,
                      std::uint8_t b) {
  std::string data;
  // The casts are required: a braced list of char does not accept std::uint8_t values, as that
  // would narrow.
  for (std::uint32_t i = 0; i < width * height; ++i) data += {char(r), char(g), char(b)};
  return data;
}

// zlib's compress writes the zlib format, which is what /FlateDecode expects.
std::string deflate(const std::string& data) {
  // Goes in as the room available, the largest size the result can have, and comes back as the
  // size used; the resize below cuts off the rest.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
           static_cast<uLong>(data.size()));
  out.resize(size);
  return out;
}

// A JPEG of one colour, made with libturbojpeg.
std::string solid_jpeg(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  const std::string rgb = solid_rgb(width, height, r, g, b);
  tjhandle handle = tjInitCompress();
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // A pitch of 0 means rows without padding, as solid_rgb makes them. With a null `out` the
  // library allocates the buffer, which is why it is given back through tjFree. 4:4:4 sampling and
  // quality 95 keep the colour close to the one asked for.
  tjCompress2(handle, reinterpret_cast<const unsigned char*>(rgb.data()), width, 0, height,
              TJPF_RGB, &out, &size, TJSAMP_444, 95, 0);
  // Copies the bytes before the library's buffer is freed.
  std::string jpeg(reinterpret_cast<const char*>(out), size);
  tjFree(out);
  tjDestroy(handle);
  return jpeg;
}

// Reads the red value alone, which is enough for an image that holds only black and white.
std::uint8_t grey_at(const RgbImage& image, std::uint32_t x, std::uint32_t y) {
  return image.pixels[(std::size_t{y} * image.width + x) * 3];
}

// Gives the place of the first wrong pixel, or an empty string when the images agree. Comparing
// that with "" makes a failed test print the position.
std::string first_difference(const RgbImage& got, const Bilevel& want, bool inverted) {
  // Has to come first: the loops run over the size of `want` and would read outside `got` if it
  // were smaller.
  if (got.width != want.width || got.height != want.height) {
    return "size " + std::to_string(got.width) + "×" + std::to_string(got.height);
  }
  for (std::uint32_t y = 0; y < want.height; ++y) {
    for (std::uint32_t x = 0; x < want.width; ++x) {
      // A black pixel gives 0 when not inverted (true != false) and 255 when inverted (true !=
      // true); white goes the other way round.
      const std::uint8_t expected = (want.black(x, y) != inverted) ? 0 : 255;
      const std::uint8_t* p = &got.pixels[(std::size_t{y} * got.width + x) * 3];
      if (p[0] != expected || p[1] != expected || p[2] != expected) {
        return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
      }
    }
  }
  return "";
}

// The row without parameters needs a page 1728 wide, because that is the default for /Columns. The
// two Group 4 rows use the same coding, and /BlackIs1 alone swaps black and white in what comes
// out.
TEST(ScannedPages, FaxPagesComeOutPixelForPixel) {
  const struct Case {
    const char* name;
    std::uint32_t width;
    int coding;         // index into kFaxCodings
    std::string parms;  // /DecodeParms, "" for none
    bool inverted;
  } cases[] = {
      {"group 4", 2480, 0, "<< /K -1 /Columns 2480 /Rows 80 >>", false},
      {"group 4, black is 1", 2480, 0, "<< /K -1 /Columns 2480 /BlackIs1 true >>", true},
      {"group 3 without parameters", 1728, 1, "", false},
      {"group 3 one-dimensional", 1000, 2, "<< /K 0 /Columns 1000 >>", false},
      {"group 3 two-dimensional", 1000, 3, "<< /K 4 /Columns 1000 >>", false},
      {"group 3 two-dimensional, parameters paired with filters", 1000, 4,
       "[<< /K 4 /Columns 1000 >>]", false},
      {"lines on byte boundaries", 1000, 5, "<< /Columns 1000 /EncodedByteAlign true >>", false},
  };
  for (const Case& c : cases) {
    // 80 rows, in agreement with the /Rows 80 of the first case.
    const Bilevel page = draw_fax_page(c.width, 80);
    PdfBuilder builder;
    builder.add_image_page({{"Im1", fax_dict(c.width, page.height, c.parms),
                             encode_fax(page, kFaxCodings[c.coding])}});
    const Result<std::vector<RgbImage>> images = extract_scanned_page_images(builder.write());
    ASSERT_TRUE(images) << c.name << ": " << images.error().display();
    ASSERT_EQ(images->size(), 1u) << c.name;
    EXPECT_EQ(first_difference(images->front(), page, c.inverted), "") << c.name;
  }
}

TEST(ScannedPages, PageRotationTurnsTheImage) {
  // A 3×2 image whose top-left pixel is black and the rest white.
  std::string data = solid_rgb(3, 2, 255, 255, 255);
  // The first three bytes are the red, green and blue of the pixel at (0, 0).
  data[0] = data[1] = data[2] = 0;
  // Turning is clockwise: at 90 the 3×2 image becomes 2×3 and its top-left pixel moves to the top
  // right, (1, 0). Angles are taken modulo 360, so -90 acts as 270 and 450 as 90. 45 is no quarter
  // turn and 90.0 is a real number, not an integer; both leave the image as it is.
  const struct Case {
    std::string rotate;
    std::uint32_t width, height;
    std::uint32_t black_x, black_y;
  } cases[] = {
      {"0", 3, 2, 0, 0},   {"90", 2, 3, 1, 0},  {"180", 3, 2, 2, 1}, {"270", 2, 3, 0, 2},
      {"-90", 2, 3, 0, 2}, {"450", 2, 3, 1, 0}, {"45", 3, 2, 0, 0},  {"90.0", 3, 2, 0, 0},
  };
  for (const Case& c : cases) {
    PdfBuilder builder;
    // The builder parses the angle as PDF source, so "90.0" reaches the file as a real number.
    builder.add_image_page({{"Im1", rgb_dict(3, 2), data}}, c.rotate);
    const Result<std::vector<RgbImage>> images = extract_scanned_page_images(builder.write());
    ASSERT_TRUE(images) << c.rotate;
    const RgbImage& image = images->front();
    ASSERT_EQ(image.width, c.width) << c.rotate;
    ASSERT_EQ(image.height, c.height) << c.rotate;
    for (std::uint32_t y = 0; y < image.height; ++y) {
      for (std::uint32_t x = 0; x < image.width; ++x) {
        const bool black = x == c.black_x && y == c.black_y;
        EXPECT_EQ(grey_at(image, x, y), black ? 0 : 255) << c.rotate << " at " << x << "," << y;
      }
    }
  }
}

// Size here means area: the scan's 40 × 50 = 2000 beats the logo's 16, while A and B tie at 200.
// Each image has its own colour and width, so the checks can tell which one was taken.
TEST(ScannedPages, TakesTheLargestImageOfEachPage) {
  PdfBuilder builder;
  // A small logo and the scan; then two of equal area, the one listed last wins.
  builder.add_image_page({{"Logo", rgb_dict(4, 4), solid_rgb(4, 4, 255, 0, 0)},
                          {"Scan", rgb_dict(40, 50), solid_rgb(40, 50, 0, 0, 255)}});
  builder.add_image_page({{"A", rgb_dict(10, 20), solid_rgb(10, 20, 255, 0, 0)},
                          {"B", rgb_dict(20, 10), solid_rgb(20, 10, 0, 255, 0)}});
  // A page without an image adds no picture and no error, so three pages give two pictures.
  builder.add_text_page(builder.add_helvetica(), {"no image here"});
  const Result<std::vector<RgbImage>> images = extract_scanned_page_images(builder.write());
  ASSERT_TRUE(images) << images.error().display();
  ASSERT_EQ(images->size(), 2u);
  EXPECT_EQ((*images)[0].width, 40u);
  EXPECT_EQ((*images)[0].pixels[2], 255);  // blue
  EXPECT_EQ((*images)[1].width, 20u);
  EXPECT_EQ((*images)[1].pixels[1], 255);  // green
}

TEST(ScannedPages, DecodesRawAndJpegSamples) {
  std::string k_only;
  // Six pixels, enough for 3×2, with no cyan, magenta or yellow and full black.
  for (int i = 0; i < 6; ++i) k_only += {'\0', '\0', '\0', char(255)};
  // Some rows leave out keys on purpose. Without a colour space, 18 bytes for 6 pixels mean three
  // a pixel, thus RGB; the grey row gives no bit depth and is read as 8 bits. In the one-bit row,
  // 9 pixels take two bytes, and 0x7F has only its top bit clear, so the first pixel is black. The
  // last row has none of the 16 bytes it needs.
  const struct Case {
    const char* name;
    PageImage image;
    std::uint8_t r, g, b;  // the colour of the first pixel
  } cases[] = {
      {"RGB", {"Im", rgb_dict(3, 2), solid_rgb(3, 2, 10, 20, 30)}, 10, 20, 30},
      {"CMYK of pure black",
       {"Im", "<< /Width 3 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceCMYK >>", k_only},
       0,
       0,
       0},
      {"no colour space, 3 bytes a pixel",
       {"Im", "<< /Width 3 /Height 2 /BitsPerComponent 8 >>", solid_rgb(3, 2, 200, 100, 50)},
       200,
       100,
       50},
      {"grey",
       {"Im", "<< /Width 2 /Height 2 /ColorSpace /DeviceGray >>", "\x40\x40\x40\x40"},
       0x40,
       0x40,
       0x40},
      {"one bit, clear is black",
       {"Im", "<< /Width 9 /Height 1 /BitsPerComponent 1 /ColorSpace /DeviceGray >>",
        std::string("\x7F\xFF", 2)},
       0,
       0,
       0},
      {"deflated RGB",
       {"Im", rgb_dict(3, 2, "/Filter /FlateDecode"), deflate(solid_rgb(3, 2, 1, 2, 3))},
       1,
       2,
       3},
      {"JPEG",
       {"Im", rgb_dict(16, 16, "/Filter /DCTDecode"), solid_jpeg(16, 16, 0, 0, 255)},
       0,
       0,
       254},
      {"JPEG behind deflate",
       {"Im", rgb_dict(16, 16, "/Filter [/FlateDecode /DCTDecode]"),
        deflate(solid_jpeg(16, 16, 0, 0, 255))},
       0,
       0,
       254},
      {"short data reads as white",
       {"Im", "<< /Width 4 /Height 4 /ColorSpace /DeviceGray >>", std::string()},
       255,
       255,
       255},
  };
  for (const Case& c : cases) {
    PdfBuilder builder;
    builder.add_image_page({c.image});
    const Result<std::vector<RgbImage>> images = extract_scanned_page_images(builder.write());
    ASSERT_TRUE(images) << c.name << ": " << images.error().display();
    const RgbImage& image = images->front();
    // The tolerance of 2 is for the JPEG rows, where colour conversion and compression may shift a
    // value slightly.
    EXPECT_NEAR(image.pixels[0], c.r, 2) << c.name;
    EXPECT_NEAR(image.pixels[1], c.g, 2) << c.name;
    EXPECT_NEAR(image.pixels[2], c.b, 2) << c.name;
  }
}

TEST(ScannedPages, RefusedAndBrokenImagesGiveTheirMessages) {
  const PageImage jbig2{"Im", "<< /Width 8 /Height 8 /Filter /JBIG2Decode >>", "xx"};
  const PageImage jpx{"Im", "<< /Width 8 /Height 8 /Filter /JPXDecode >>", "xx"};
  const PageImage bad_jpeg{"Im", rgb_dict(8, 8, "/Filter /DCTDecode"), "not a jpeg"};
  const PageImage bad_fax{"Im", fax_dict(64, 8, "<< /K -1 /Columns 64 >>"), std::string(8, '\x01')};
  // 2 × 2 pixels of 16 bits are exactly 8 bytes, so the depth is the reason for refusal, not a
  // lack of data.
  const PageImage deep{"Im", "<< /Width 2 /Height 2 /BitsPerComponent 16 >>", std::string(8, 'x')};
  // 100000 × 100000 is 10,000,000,000, more than 32 bits can hold. With a single byte of data, the
  // refusal has to rest on the stated size.
  const PageImage huge{"Im", "<< /Width 100000 /Height 100000 /BitsPerComponent 8 >>", "x"};
  const PageImage sizeless{"Im", "<< /Width 0 /Height 5 /BitsPerComponent 8 >>", "xxxxx"};
  const PageImage scan{"Im", rgb_dict(2, 2), solid_rgb(2, 2, 0, 0, 0)};
  // The outer vector holds pages, each inner one the images of a page. A page that fails is passed
  // over as long as another gives a picture, so scan, JBIG2, scan gives 2. When none does, the
  // error of the last failing page is reported: JBIG2 then JPEG 2000 gives the JPEG 2000 message.
  const struct Case {
    const char* name;
    std::vector<std::vector<PageImage>> pages;
    std::size_t images;   // pictures answered
    std::string message;  // when none: the error
  } cases[] = {
      {"JBIG2 between scans", {{scan}, {jbig2}, {scan}}, 2, ""},
      {"JBIG2 alone", {{jbig2}}, 0, std::string(messages::kJbig2)},
      {"JPEG 2000", {{jpx}}, 0, std::string(messages::kJpeg2000)},
      {"the last page error", {{jbig2}, {jpx}}, 0, std::string(messages::kJpeg2000)},
      {"broken fax", {{bad_fax}}, 0, std::string(messages::kFaxFailed)},
      {"16 bits", {{deep}}, 0, "扫描页的像素格式暂不支持（16 位）"},
      {"too large",
       {{huge}},
       0,
       "扫描页图片太大（100000×100000 像素），暂不支持。可以用 PDF 阅读器「打印为 PDF」后再试"},
      {"no size", {{sizeless}}, 0, "读取图片失败：图片没有有效的宽和高"},
      {"no images", {}, 0, std::string(messages::kNoImages)},
  };
  for (const Case& c : cases) {
    PdfBuilder builder;
    for (const auto& page : c.pages) builder.add_image_page(page);
    // An empty list adds no page in the loop above, so a page of text keeps this a proper file
    // that merely has no images.
    if (c.pages.empty()) builder.add_text_page(builder.add_helvetica(), {"text only"});
    const Result<std::vector<RgbImage>> images = extract_scanned_page_images(builder.write());
    if (c.message.empty()) {
      ASSERT_TRUE(images) << c.name << ": " << images.error().display();
      EXPECT_EQ(images->size(), c.images) << c.name;
    } else {
      ASSERT_FALSE(images) << c.name;
      EXPECT_EQ(images.error().message, c.message) << c.name;
    }
  }
  // A broken JPEG names the decoder's complaint after the colon.
  PdfBuilder builder;
  // Kept out of the table because the end of the message is the decoder's own wording. Only the
  // prefix is compared, and the greater length shows that something follows it.
  builder.add_image_page({bad_jpeg});
  const Result<std::vector<RgbImage>> images = extract_scanned_page_images(builder.write());
  ASSERT_FALSE(images);
  EXPECT_TRUE(images.error().message.starts_with(messages::kJpegFailedPrefix))
      << images.error().message;
  EXPECT_GT(images.error().message.size(), messages::kJpegFailedPrefix.size());
}

TEST(ScannedPages, RefusesMorePagesThanTheCap) {
  PdfBuilder builder;
  // The bound is inclusive, so this makes one page more than the cap. The 1×1 images keep the
  // large file small.
  for (std::size_t i = 0; i <= kMaxScanPages; ++i) {
    builder.add_image_page({{"Im", rgb_dict(1, 1), solid_rgb(1, 1, 0, 0, 0)}});
  }
  const Result<std::vector<RgbImage>> images = extract_scanned_page_images(builder.write());
  ASSERT_FALSE(images);
  // The text names the cap as 1000, so a change of kMaxScanPages means looking at this line too.
  EXPECT_EQ(images.error().message, "扫描件页数太多（超过 1000 页），请拆分成几个文件后再试");
}

// The extractor parses the bytes itself and must report damage without the text reader having run
// first. The inputs are nothing at all, text without a PDF header, and a header with one object
// but no trailer or pages.
TEST(ScannedPages, AFileThatDoesNotParseIsDamaged) {
  for (const char* bytes : {"", "not a pdf at all", "%PDF-1.4\n1 0 obj << >> endobj\n"}) {
    const Result<std::vector<RgbImage>> images = extract_scanned_page_images(bytes);
    ASSERT_FALSE(images) << bytes;
    EXPECT_EQ(images.error().message, messages::kStructureDamaged) << bytes;
  }
}

}  // namespace
}  // namespace kovra
