/*
 * Checks the PDF that write_image_pdf makes from RGB images, first by comparing its text object by
 * object, then by reading it back with pdfinfo and render_pdf_page. The text checks rely on fixed
 * numbering: object 1 is the page tree, image i takes 2 + 3i for its picture, 3 + 3i for its
 * content stream and 4 + 3i for its page, and the catalog comes last.
 */
#include "imaging/image_pdf_writer.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "imaging/messages.h"
#include "pdf/pdf_render.h"
#include "support/pdf_files.h"
#include "support/temp_folder.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

// A picture in one colour, stored as three bytes per pixel without row padding.
RgbImage filled(std::uint32_t width, std::uint32_t height, std::uint8_t r, std::uint8_t g,
                std::uint8_t b) {
  RgbImage image{width, height, {}};
  for (std::size_t i = 0; i < std::size_t{width} * height; ++i) {
    image.pixels.insert(image.pixels.end(), {r, g, b});
  }
  return image;
}

// The text of object `number` up to its "stream" or "endobj".
std::string object_head(const std::string& pdf, std::size_t number) {
  // The leading newline stops a search for object 2 from matching inside "12 0 obj".
  const std::string start = "\n" + std::to_string(number) + " 0 obj\n";
  const std::size_t at = pdf.find(start);
  // An empty result lets the caller's comparison fail with a message, where substr from npos would
  // throw.
  if (at == std::string::npos) return {};
  const std::size_t from = at + start.size();
  // An object without a stream may be followed by one that has it, so the nearer marker is the
  // right end. A marker that is not found gives npos, the largest value, and loses.
  const std::size_t end = std::min(pdf.find("stream\n", from), pdf.find("endobj", from));
  return pdf.substr(from, end - from);
}

TEST(ImagePdfWriter, PagesTakeTheGivenSizesOrA595PointWidth) {
  struct Case {
    std::string name;
    std::vector<RgbImage> images;
    // May be shorter than images. A page without a size is 595 points wide and keeps the picture's
    // proportions: 1000 by 1414 pixels gives 595 * 1414 / 1000 = 841.33.
    std::vector<PageSize> sizes;
    // Media boxes drop trailing zeros, as in 297.5, while the content streams print two decimals,
    // as in 297.50.
    std::vector<std::string> media_boxes;
    // An image fills a unit square in PDF, so the matrix before cm stretches it to the full page
    // width and height.
    std::vector<std::string> contents;
  };
  const Case cases[] = {
      {"no sizes",
       {filled(1000, 1414, 255, 255, 255)},
       {},
       {"[0 0 595 841.33]"},
       {"q 595.00 0 0 841.33 0 0 cm /Im0 Do Q"}},
      {"a source page size",
       {filled(100, 100, 0, 0, 0)},
       {{595.276f, 841.89f}},
       {"[0 0 595.28 841.89]"},
       {"q 595.28 0 0 841.89 0 0 cm /Im0 Do Q"}},
      {"a shorter size list",
       {filled(10, 20, 0, 0, 0), filled(100, 50, 0, 0, 0)},
       {{300, 400}},
       {"[0 0 300 400]", "[0 0 595 297.5]"},
       {"q 300.00 0 0 400.00 0 0 cm /Im0 Do Q", "q 595.00 0 0 297.50 0 0 cm /Im0 Do Q"}},
  };
  for (const Case& c : cases) {
    Result<std::string> pdf = write_image_pdf(c.images, c.sizes);
    ASSERT_TRUE(pdf) << c.name << ": " << pdf.error().display();
    EXPECT_TRUE(pdf->starts_with("%PDF-1.5\n")) << c.name;
    for (std::size_t i = 0; i < c.images.size(); ++i) {
      const std::string image = object_head(*pdf, 2 + 3 * i);
      // The size of the JPEG data is not known beforehand, so the expected text borrows it from
      // the actual one. The head ends in " >>" and a newline; searching back from size - 5, the
      // last digit, finds the space before the number.
      EXPECT_EQ(image, "<< /Type /XObject /Subtype /Image /Width " +
                           std::to_string(c.images[i].width) + " /Height " +
                           std::to_string(c.images[i].height) +
                           " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode "
                           "/Length " +
                           image.substr(image.rfind(' ', image.size() - 5) + 1))
          << c.name << " image " << i;
      const std::string content = "stream\n" + c.contents[i] + "\nendstream";
      // The stated length covers the drawing commands alone, without the newlines around them: 36
      // bytes for the first case.
      EXPECT_NE(pdf->find(std::to_string(3 + 3 * i) + " 0 obj\n<< /Length " +
                          std::to_string(c.contents[i].size()) + " >>\n" + content),
                std::string::npos)
          << c.name << " content " << i;
      EXPECT_EQ(object_head(*pdf, 4 + 3 * i),
                "<< /Type /Page /Parent 1 0 R /MediaBox " + c.media_boxes[i] + " /Contents " +
                    std::to_string(3 + 3 * i) + " 0 R /Resources << /XObject << /Im0 " +
                    std::to_string(2 + 3 * i) + " 0 R >> >> >>\n")
          << c.name << " page " << i;
    }
  }
}

TEST(ImagePdfWriter, TwoImagesGiveEightObjectsInTheirOrder) {
  Result<std::string> pdf = write_image_pdf({filled(4, 4, 255, 0, 0), filled(4, 4, 0, 0, 255)}, {});
  ASSERT_TRUE(pdf) << pdf.error().display();
  EXPECT_EQ(object_head(*pdf, 1), "<< /Type /Pages /Kids [4 0 R 7 0 R] /Count 2 >>\n");
  EXPECT_EQ(object_head(*pdf, 8), "<< /Type /Catalog /Pages 1 0 R >>\n");
  // Size is one more than the highest object number, because the cross-reference table also counts
  // entry 0.
  EXPECT_NE(pdf->find("trailer\n<< /Size 9 /Root 8 0 R >>"), std::string::npos);
  // The Info dictionary is where a PDF keeps details such as author, producer and creation date.
  EXPECT_EQ(pdf->find("/Info"), std::string::npos);
}

TEST(ImagePdfWriter, AnEmptyPageListIsRefused) {
  Result<std::string> pdf = write_image_pdf({}, {});
  ASSERT_FALSE(pdf);
  EXPECT_EQ(pdf.error().message, "没有可以导出的页面");
  // The literal above pins the wording, and this line ties it to the shared constant.
  EXPECT_EQ(pdf.error().message, imaging_messages::kNoPagesToExport);
}

TEST(ImagePdfWriter, OutputReadsBackWithItsPagesAndColours) {
  TempFolder folder;
  const std::vector<RgbImage> images = {filled(200, 100, 255, 0, 0), filled(60, 90, 0, 0, 255)};
  // One size for two pages, so the second page falls back to 595 by 595 * 90 / 60 = 892.5 points.
  Result<std::string> pdf = write_image_pdf(images, {{400, 200}});
  ASSERT_TRUE(pdf) << pdf.error().display();
  const fs::path path = folder.path() / "pages.pdf";
  testing_support::write_bytes(path, *pdf);

  // pdfinfo's error output is merged in, since the search for "Syntax Error" below depends on
  // seeing it.
  const std::string info =
      testing_support::tool_output("pdfinfo -f 1 -l 2 '" + path.string() + "' 2>&1");
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  EXPECT_TRUE(std::regex_search(info, std::regex("Page +1 size: +400 x 200 pts"))) << info;
  EXPECT_TRUE(std::regex_search(info, std::regex("Page +2 size: +595 x 892.5 pts"))) << info;
  EXPECT_EQ(info.find("Syntax Error"), std::string::npos) << info;

  struct Case {
    // Counted from 0, unlike the page numbers given to pdfinfo.
    std::uint64_t page;
    std::uint8_t r, g, b;
  };
  for (const Case c : {Case{0, 255, 0, 0}, Case{1, 0, 0, 255}}) {
    Result<RgbImage> page = render_pdf_page(*pdf, c.page, 0.5f);
    ASSERT_TRUE(page) << page.error().display();
    // Offset of the centre pixel's red byte. In a 200 by 100 picture it would be (50 * 200 + 100)
    // * 3 = 30300.
    const std::size_t middle = (std::size_t{page->height / 2} * page->width + page->width / 2) * 3;
    // JPEG is lossy, so each channel may be off by up to 8.
    EXPECT_NEAR(page->pixels[middle], c.r, 8) << "page " << c.page;
    EXPECT_NEAR(page->pixels[middle + 1], c.g, 8) << "page " << c.page;
    EXPECT_NEAR(page->pixels[middle + 2], c.b, 8) << "page " << c.page;
  }
}

}  // namespace
}  // namespace kovra
