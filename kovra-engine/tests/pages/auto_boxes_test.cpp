#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kovra/document_loading.h"
#include "kovra/page_views.h"
#include "pages/messages.h"
#include "support/page_drawing.h"
#include "support/pdf_files.h"
#include "support/temp_folder.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

Document scan_document(std::vector<RgbImage> images) {
  Document doc;
  doc.kind = FileKind::Image;
  doc.ocr = std::make_unique<OcrLayout>();
  for (RgbImage& image : images) {
    OcrPage page;
    page.image = std::move(image);
    doc.ocr->pages.push_back(std::move(page));
  }
  return doc;
}

// A page with a QR code above a red seal: the seal must still be listed first.
RgbImage marked_page() {
  using namespace testing_support;
  RgbImage page = blank_page(1200, 1600);
  draw_qr_code(page, 120, 120, 6);
  fill_rect(page, 600, 960, 720, 1080, kSealRed);
  return page;
}

// The PDF operators drawing a red square (x, y, side in points, from the bottom-left corner) and
// the version-1 QR code with its top-left corner at (x, y) of the page, `module` points a module.
std::string pdf_marks(float seal_x, float seal_y, float side, float code_x, float code_y,
                      float module) {
  std::ostringstream ops;
  ops << "0.8 0.1 0.15 rg " << seal_x << " " << seal_y << " " << side << " " << side << " re f\n";
  ops << "0 g\n";
  const auto& code = testing_support::kVersion1Code;
  for (std::size_t row = 0; row < code.size(); ++row) {
    for (std::size_t column = 0; column < code[row].size(); ++column) {
      if (code[row][column] != '#') continue;
      ops << code_x + column * module << " " << code_y - (row + 1) * module << " " << module << " "
          << module << " re f\n";
    }
  }
  return ops.str();
}

bool holds(const std::array<float, 4>& box, const std::array<float, 4>& inner, float slack) {
  return box[0] <= inner[0] && box[1] <= inner[1] && box[2] >= inner[2] && box[3] >= inner[3] &&
         box[0] >= inner[0] - slack && box[1] >= inner[1] - slack && box[2] <= inner[2] + slack &&
         box[3] <= inner[3] + slack;
}

TEST(AutoBoxes, SealsComeBeforeQrCodesInFractionsOfThePage) {
  TempFolder folder;
  testing_support::PdfPageContent pdf_page;
  // A 595 × 842 page: a 60-point seal at (300, 200) from the bottom-left, a code of 63 points at
  // (60, 780) from the bottom-left (top-left corner 62 points from the top).
  pdf_page.graphics = pdf_marks(300, 200, 60, 60, 780, 3);
  pdf_page.runs = {{72, 400, 12, "A page with a seal and a code"}};
  const fs::path path = folder.path() / "marked.pdf";
  testing_support::write_bytes(path, testing_support::hand_pdf({pdf_page}));
  Result<Document> pdf = load_document_plain(path);
  ASSERT_TRUE(pdf) << pdf.error().display();
  const Document scan = scan_document({marked_page()});

  struct Case {
    std::string name;
    const Document* doc;
    std::array<float, 4> seal;  // where the marks lie, in fractions of the page
    std::array<float, 4> code;
  };
  const Case cases[] = {
      {"a recognised page",
       &scan,
       {600 / 1200.f, 960 / 1600.f, 720 / 1200.f, 1080 / 1600.f},
       {120 / 1200.f, 120 / 1600.f, 246 / 1200.f, 246 / 1600.f}},
      {"a PDF page",
       &*pdf,
       {300 / 595.f, (842 - 260) / 842.f, 360 / 595.f, (842 - 200) / 842.f},
       {60 / 595.f, 62 / 842.f, 123 / 595.f, 125 / 842.f}},
  };
  for (const Case& c : cases) {
    Result<std::vector<AutoBox>> boxes = auto_boxes_for_page(*c.doc, 0);
    ASSERT_TRUE(boxes) << c.name << ": " << boxes.error().display();
    std::string shown;
    for (const AutoBox& b : *boxes) {
      shown += " " + b.label + "(" + std::to_string(b.rect[0]) + "," + std::to_string(b.rect[1]) +
               "," + std::to_string(b.rect[2]) + "," + std::to_string(b.rect[3]) + ")";
    }
    ASSERT_EQ(boxes->size(), 2u) << c.name << ":" << shown;
    EXPECT_EQ((*boxes)[0].label, "印章") << c.name;
    EXPECT_EQ((*boxes)[0].label, pages_messages::kSealLabel) << c.name;
    EXPECT_EQ((*boxes)[1].label, "二维码") << c.name;
    EXPECT_EQ((*boxes)[1].label, pages_messages::kQrCodeLabel) << c.name;
    // A seal box is cut at 12-pixel cells; a code box carries a margin of 8 % of its side.
    EXPECT_TRUE(holds((*boxes)[0].rect, c.seal, 0.015f)) << c.name << ":" << shown;
    EXPECT_TRUE(holds((*boxes)[1].rect, c.code, 0.03f)) << c.name << ":" << shown;
  }
}

TEST(AutoBoxes, APageWithoutMarksHasNone) {
  const Document scan = scan_document({testing_support::blank_page(800, 1000)});
  Result<std::vector<AutoBox>> boxes = auto_boxes_for_page(scan, 0);
  ASSERT_TRUE(boxes) << boxes.error().display();
  EXPECT_TRUE(boxes->empty());
}

TEST(AutoBoxes, PagesThatAreNotThereAreNamed) {
  TempFolder folder;
  testing_support::PdfPageContent pdf_page;
  pdf_page.runs = {{72, 400, 12, "One page of text, and nothing drawn on it"}};
  const fs::path path = folder.path() / "one.pdf";
  testing_support::write_bytes(path, testing_support::hand_pdf({pdf_page}));
  Result<Document> pdf = load_document_plain(path);
  ASSERT_TRUE(pdf) << pdf.error().display();
  const Document scan =
      scan_document({testing_support::blank_page(10, 10), testing_support::blank_page(10, 10),
                     testing_support::blank_page(10, 10)});
  Document word;
  word.kind = FileKind::Word;
  struct Case {
    std::string name;
    const Document* doc;
    std::uint64_t page;
    std::string message;  // empty: the PDF library's own text
  };
  const Case cases[] = {
      {"scan", &scan, 3, "没有第 4 页"},
      {"Word", &word, 0, "这个文件没有页面"},
      {"PDF", &*pdf, 1, ""},
  };
  for (const Case& c : cases) {
    Result<std::vector<AutoBox>> boxes = auto_boxes_for_page(*c.doc, c.page);
    ASSERT_FALSE(boxes) << c.name;
    if (c.message.empty()) {
      EXPECT_FALSE(boxes.error().message.empty()) << c.name;
    } else {
      EXPECT_EQ(boxes.error().message, c.message) << c.name;
    }
  }
}

}  // namespace
}  // namespace kovra
