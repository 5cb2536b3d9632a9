/*
 * Checks how pages are shown to a reader: their JPEG pictures, their sizes and the boxes of text
 * spans on them. The documents are a two-page PDF loaded from disk, scans built in memory and Word
 * documents, which have no pages. Page indices start at 0, while the page numbers in error
 * messages start at 1. The last test feeds ocr_runs a char map written by hand and needs no
 * document.
 */
#include "kovra/page_views.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <memory>
#include <string>
#include <vector>

#include "kovra/document_loading.h"
#include "support/pdf_files.h"
#include "support/temp_folder.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

struct JpegSize {
  int width = 0;
  int height = 0;
};

// Reads the header without decoding the pixels. The unique_ptr frees the decoder on both ways out,
// and a header that cannot be read gives 0 × 0, which matches no expected size.
JpegSize jpeg_size(const std::string& jpeg) {
  std::unique_ptr<void, int (*)(void*)> decoder(tjInitDecompress(), tjDestroy);
  JpegSize size;
  int subsampling = 0, colours = 0;
  if (tjDecompressHeader3(decoder.get(), reinterpret_cast<const unsigned char*>(jpeg.data()),
                          jpeg.size(), &size.width, &size.height, &subsampling, &colours) != 0) {
    return {};
  }
  return size;
}

// Makes flat grey pages with no lines and no char map, which is enough where only the page count
// and sizes matter.
Document scan_document(std::vector<std::pair<std::uint32_t, std::uint32_t>> pages) {
  Document doc;
  doc.kind = FileKind::Image;
  doc.ocr = std::make_unique<OcrLayout>();
  for (const auto& [w, h] : pages) {
    OcrPage page;
    page.image = RgbImage{w, h, std::vector<std::uint8_t>(std::size_t{w} * h * 3, 200)};
    doc.ocr->pages.push_back(std::move(page));
  }
  return doc;
}

// Puts the same line on two pages, so the number occurs once on each. A failed load is recorded
// with EXPECT, as ASSERT cannot be used in a function that returns a value, and an empty Document
// is handed back.
Document pdf_document(const fs::path& folder) {
  testing_support::PdfPageContent page;
  page.runs = {{72, 700, 12, "Phone 13812345678 and more text on this line"}};
  const fs::path path = folder / "phone.pdf";
  testing_support::write_bytes(path, testing_support::hand_pdf({page, page}));
  Result<Document> doc = load_document_plain(path);
  EXPECT_TRUE(doc) << doc.error().display();
  return doc ? std::move(*doc) : Document{};
}

TEST(PageViews, PageImagesHaveTheWidthAsked) {
  TempFolder folder;
  const Document pdf = pdf_document(folder.path());
  const Document scan = scan_document({{3000, 1500}, {800, 600}});
  struct Case {
    std::string name;
    const Document* doc;
    std::uint64_t page;
    std::uint32_t width;
    JpegSize expected;
  };
  // A PDF page is 595 × 842 points, so a width of 1190 means scale 2 and a height of 1684. Scans
  // shrink in proportion, 3000 × 1500 to 1000 × 500, but keep their own size when the width asked
  // is larger.
  const Case cases[] = {
      {"a PDF page at scale 2", &pdf, 1, 1190, {1190, 1684}},
      {"a scan shrunk", &scan, 0, 1000, {1000, 500}},
      {"a scan never enlarged", &scan, 0, 4000, {3000, 1500}},
      {"a narrow scan page", &scan, 1, 1000, {800, 600}},
  };
  for (const Case& c : cases) {
    Result<std::string> jpeg = page_image_jpeg(*c.doc, c.page, c.width);
    ASSERT_TRUE(jpeg) << c.name << ": " << jpeg.error().display();
    const JpegSize size = jpeg_size(*jpeg);
    EXPECT_EQ(size.width, c.expected.width) << c.name;
    EXPECT_EQ(size.height, c.expected.height) << c.name;
  }
}

TEST(PageViews, PageSizesArePointsOfPdfPagesOrPixelsOfRecognisedPages) {
  TempFolder folder;
  const Document pdf = pdf_document(folder.path());
  ASSERT_TRUE(pdf.pdf);
  EXPECT_EQ(page_sizes(pdf), pdf.pdf->page_sizes);
  EXPECT_EQ(page_sizes(scan_document({{30, 20}, {10, 40}})),
            (std::vector<PageSize>{{30, 20}, {10, 40}}));
  Document word;
  word.kind = FileKind::Word;
  EXPECT_TRUE(page_sizes(word).empty());
}

TEST(PageViews, PagesThatAreNotThereAreNamed) {
  TempFolder folder;
  const Document pdf = pdf_document(folder.path());
  const Document scan = scan_document({{10, 10}, {10, 10}, {10, 10}});
  Document word;
  word.kind = FileKind::Word;
  struct Case {
    std::string name;
    const Document* doc;
    std::uint64_t page;
    std::string message;
  };
  // Each index asked of the PDF and the scan is the first one past the end: index 2 of two pages
  // is reported as page 3.
  const Case cases[] = {
      {"PDF", &pdf, 2, "没有第 3 页"},
      {"scan", &scan, 3, "没有第 4 页"},
      {"Word", &word, 0, "这个文件没有页面"},
  };
  for (const Case& c : cases) {
    Result<std::string> jpeg = page_image_jpeg(*c.doc, c.page, 100);
    ASSERT_FALSE(jpeg) << c.name;
    EXPECT_EQ(jpeg.error().message, c.message) << c.name;
  }
}

TEST(PageViews, SpanBoxesAreFractionsOfThePage) {
  TempFolder folder;
  const Document pdf = pdf_document(folder.path());
  ASSERT_TRUE(pdf.pdf);
  const std::size_t at = pdf.text.find("13812345678");
  ASSERT_NE(at, std::string::npos) << pdf.text;
  Document word;
  word.text = "13812345678";
  struct Case {
    std::string name;
    const Document* doc;
    std::uint64_t start, end;
    std::size_t boxes;
    // Has no effect in cases that expect 0 boxes, since the loop over the boxes then does not run.
    std::uint64_t page;
  };
  // The text is ASCII: byte offsets are character indices.
  const std::uint64_t last_page_number = pdf.text.rfind("13812345678");
  // The text ends in a line feed, which has no box. Starting at size - 2 therefore takes in the
  // last visible character, and the end beyond the text is cut back to it.
  const Case cases[] = {
      {"the phone number", &pdf, at, at + 11, 1, 0},
      {"on the second page", &pdf, last_page_number, last_page_number + 11, 1, 1},
      {"nothing", &pdf, at, at, 0, 0},
      {"a line feed only", &pdf, pdf.text.size() - 1, pdf.text.size(), 0, 0},
      {"past the end", &pdf, pdf.text.size() - 2, pdf.text.size() + 100, 1, 1},
      {"a Word document", &word, 0, 11, 0, 0},
  };
  for (const Case& c : cases) {
    const std::vector<PageBox> boxes = span_boxes_for_ranges(*c.doc, c.start, c.end);
    ASSERT_EQ(boxes.size(), c.boxes) << c.name;
    for (const PageBox& b : boxes) {
      EXPECT_EQ(b.page, c.page) << c.name;
      EXPECT_GT(b.rect[0], 0.1f) << c.name;  // to the right of the line's start at 72 points
      EXPECT_LT(b.rect[0], b.rect[2]) << c.name;
      EXPECT_LT(b.rect[1], b.rect[3]) << c.name;
      EXPECT_LE(b.rect[2], 1.0f) << c.name;
      // PDF heights count from the bottom and boxes from the top: a baseline at 700 plus the font
      // size of 12 puts the top of the line at 712, or about 0.154 of the page from above.
      EXPECT_NEAR(b.rect[1], (842.0f - 712.0f) / 842.0f, 0.02f) << c.name;
    }
  }
}

TEST(PageViews, RecognisedCharactersFormRunsPerLine) {
  const auto ref = [](std::size_t page, std::size_t line, std::size_t index) {
    return std::optional<OcrCharRef>(OcrCharRef{page, line, index});
  };
  // The position in the map is the index in the text; nullopt marks a text character that no
  // recognised character stands behind.
  const std::vector<std::optional<OcrCharRef>> map = {
      ref(0, 0, 0), ref(0, 0, 1), std::nullopt, ref(0, 0, 2), ref(0, 0, 4),
      std::nullopt, ref(0, 1, 0), ref(0, 1, 1), ref(1, 0, 0),
  };
  struct Case {
    std::size_t start, end;
    std::vector<OcrRun> expected;
  };
  // Both ends of a run are inclusive. The gap in the text at position 2 does not split a run,
  // because the characters on either side have indices 1 and 2 of the same line. The jump from
  // index 2 to 4 does split it, as does a new line or page. Ranges beyond the map are cut to its
  // end.
  const Case cases[] = {
      {0, 4, {{0, 0, 0, 2}}},
      {0, 5, {{0, 0, 0, 2}, {0, 0, 4, 4}}},
      {3, 9, {{0, 0, 2, 2}, {0, 0, 4, 4}, {0, 1, 0, 1}, {1, 0, 0, 0}}},
      {2, 3, {}},
      {5, 5, {}},
      {8, 100, {{1, 0, 0, 0}}},
      {100, 200, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ocr_runs(map, c.start, c.end), c.expected) << "[" << c.start << ", " << c.end << ")";
  }
}

}  // namespace
}  // namespace kovra
