// The sequence loading follows for a PDF when the PDF library is absent: the repair reader's text,
// or, when it finds a scan, the scanned page images for recognition.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include "kovra/pdf_repair.h"
#include "pdf/ccitt_fixtures.h"
#include "pdf/repair_messages.h"
#include "pdf/repair_pdf_builder.h"

namespace kovra {
namespace {

namespace messages = pdf_repair_messages;
using testing::Bilevel;
using testing::PdfBuilder;

// What loading gets: the text, or the page images to recognise.
using Read = std::variant<std::string, std::vector<RgbImage>>;

// Tries the text first and turns to the page images only when the error kind is NeedsOcr. Any
// other error is returned as it is, and if the images fail too, their error replaces the request
// for recognition.
Result<Read> read_without_library(std::string_view bytes) {
  Result<std::string> text = read_pdf_text_repair(bytes);
  if (text) return Read(std::move(*text));
  if (text.error().kind != ErrorKind::NeedsOcr) return fail(text.error());
  Result<std::vector<RgbImage>> pages = extract_scanned_page_images(bytes);
  if (!pages) return fail(pages.error());
  return Read(std::move(*pages));
}

// The two lines hold well over the 20 counted characters a single page needs, so the reader does
// not take the page for a scan.
std::string gbk_contract_pdf() {
  PdfBuilder builder;
  builder.add_text_page(
      builder.add_type0_font("/GBK-EUC-H"),
      {testing::to_gbk("委托人：王晓明，身份证号码 110101199003071234，"),
       testing::to_gbk("联系电话 13912345678，住址：杭州市西湖区文三路 88 号。")});
  return builder.write();
}

// `page` must be 1728 pixels wide: the width is written out in the dictionary and in /Columns, and
// only the height is taken from the page. Coding 0 is the one that goes with /K -1, Group 4.
std::string group4_scan_pdf(const Bilevel& page) {
  PdfBuilder builder;
  builder.add_image_page(
      {{"Scan",
        "<< /Width 1728 /Height " + std::to_string(page.height) +
            " /BitsPerComponent 1 /ColorSpace /DeviceGray /Filter /CCITTFaxDecode"
            " /DecodeParms << /K -1 /Columns 1728 >> >>",
        testing::encode_fax(page, testing::kFaxCodings[0])}});
  return builder.write();
}

// Runs both ways through read_without_library, and the alternative held by the variant shows which
// one was taken.
TEST(RepairRoute, TextPdfGivesTextAndScanGivesItsPageImages) {
  const Bilevel page = testing::draw_fax_page(1728, 120);
  const Result<Read> text = read_without_library(gbk_contract_pdf());
  ASSERT_TRUE(text) << text.error().display();
  ASSERT_TRUE(std::holds_alternative<std::string>(*text));
  // The text searched for mixes two-byte Chinese codes with one-byte digits, so the reader must
  // split the string at the right places.
  EXPECT_NE(std::get<std::string>(*text).find("身份证号码 110101199003071234"), std::string::npos)
      << std::get<std::string>(*text);

  const Result<Read> scan = read_without_library(group4_scan_pdf(page));
  ASSERT_TRUE(scan) << scan.error().display();
  ASSERT_TRUE(std::holds_alternative<std::vector<RgbImage>>(*scan));
  const std::vector<RgbImage>& images = std::get<std::vector<RgbImage>>(*scan);
  // The count and the size are asserted before the pixels, since the loop indexes the image by the
  // dimensions of `page`.
  ASSERT_EQ(images.size(), 1u);
  ASSERT_EQ(images[0].width, page.width);
  ASSERT_EQ(images[0].height, page.height);
  // The image has three bytes a pixel and the page one, so pixel 5 is compared with byte 15, its
  // red value.
  for (std::size_t i = 0; i < page.pixels.size(); ++i) {
    ASSERT_EQ(images[0].pixels[i * 3], page.pixels[i]) << "pixel " << i;
  }
}

// A fax PDF made by Debian's tiff2pdf from a Group 4 TIFF (it passes the coded data through).
TEST(RepairRoute, Tiff2pdfFaxGivesItsPageImage) {
  // 1000 columns instead of the 1728 that fax decoding assumes by default, so the width has to be
  // taken from the file.
  const Bilevel page = testing::draw_fax_page(1000, 90);
  const std::filesystem::path tiff = testing::fax_scratch_path("scan.tif");
  const std::filesystem::path pdf = testing::fax_scratch_path("scan.pdf");
  ASSERT_TRUE(testing::write_fax_tiff(page, testing::kFaxCodings[0], tiff));
  // The quotes keep a scratch path with spaces in it as one argument.
  const std::string command = "tiff2pdf -o '" + pdf.string() + "' '" + tiff.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command << " (scripts/setup installs tiff2pdf)";
  std::ifstream file(pdf, std::ios::binary);
  // Reads the whole file into memory, so both scratch files can go before the checks, and a failed
  // check below does not leave them behind.
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  std::filesystem::remove(tiff);
  std::filesystem::remove(pdf);

  const Result<Read> read = read_without_library(bytes);
  ASSERT_TRUE(read) << read.error().display();
  ASSERT_TRUE(std::holds_alternative<std::vector<RgbImage>>(*read));
  const std::vector<RgbImage>& images = std::get<std::vector<RgbImage>>(*read);
  ASSERT_EQ(images.size(), 1u);
  ASSERT_EQ(images[0].width, page.width);
  ASSERT_EQ(images[0].height, page.height);
  for (std::size_t i = 0; i < page.pixels.size(); ++i) {
    ASSERT_EQ(images[0].pixels[i * 3], page.pixels[i]) << "pixel " << i;
  }
}

// The two rows fail at different steps. The damaged file is refused by the text reader itself; the
// JBIG2 file has no text, so it passes on to the image step and fails there.
TEST(RepairRoute, OtherFailuresOfTheReaderAreFinal) {
  const struct Case {
    const char* name;
    std::string bytes;
    std::string_view message;
  } cases[] = {
      {"damaged", "%PDF-1.7 garbage", messages::kStructureDamaged},
      {"scan in JBIG2",
       [] {
         // The data is a single byte and no real JBIG2 stream; the row expects the message for the
         // filter, not one about broken data.
         PdfBuilder builder;
         builder.add_image_page({{"Im", "<< /Width 9 /Height 9 /Filter /JBIG2Decode >>", "x"}});
         return builder.write();
       }(),
       messages::kJbig2},
  };
  for (const Case& c : cases) {
    const Result<Read> read = read_without_library(c.bytes);
    ASSERT_FALSE(read) << c.name;
    EXPECT_EQ(read.error().message, c.message) << c.name;
  }
}

}  // namespace
}  // namespace kovra
