/*
 * Builds small documents, exports them with the given character spans and painted boxes blacked
 * out, and reads the result back as pixels. Pictures come back through decode_png, PDFs through
 * render_pdf_page and the command-line tools pdfinfo and pdftotext, which must be on the path.
 * Recognised pages carry grey character blocks that is_black does not count, so black found there
 * was painted by the export. Two tests skip the export and call ocr_span_boxes on copies of the
 * page pictures. Spans count characters, PageBox holds fractions of a page and PixelBox holds
 * pixels with exclusive right and lower edges.
 */
#include "kovra/blacked_out_export.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "kovra/document_loading.h"
#include "kovra/pdf_pages.h"
#include "pages/blacked_out_export.h"
#include "pages/recognised_document.h"
#include "support/pdf_files.h"
#include "support/temp_folder.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;
using testing_support::char_index;
using testing_support::cjk_line;
using testing_support::glyph_block;
using testing_support::recognised_document;
using testing_support::TempFolder;

// Reads PNG bytes with libpng's simplified API: the first call fills in width and height from the
// header, the second writes the pixels. Either call failing gives nullopt.
std::optional<RgbImage> decode_png(const std::string& bytes) {
  png_image record{};
  record.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&record, bytes.data(), bytes.size())) return std::nullopt;
  // The format must be set before PNG_IMAGE_SIZE is used, because the buffer size follows from it:
  // three bytes for each pixel here.
  record.format = PNG_FORMAT_RGB;
  RgbImage image{record.width, record.height, std::vector<std::uint8_t>(PNG_IMAGE_SIZE(record))};
  if (!png_image_finish_read(&record, nullptr, image.pixels.data(), 0, nullptr)) {
    return std::nullopt;
  }
  return image;
}

// Does no bounds check, so x and y must lie inside the image. Widening y first keeps the offset
// from overflowing 32 bits.
const std::uint8_t* pixel(const RgbImage& image, std::uint32_t x, std::uint32_t y) {
  return &image.pixels[(std::size_t{y} * image.width + x) * 3];
}

bool is_black(const RgbImage& image, std::uint32_t x, std::uint32_t y) {
  const std::uint8_t* p = pixel(image, x, y);
  return p[0] == 0 && p[1] == 0 && p[2] == 0;
}

// Looser than is_black, for pages rendered from a PDF, where black may come back slightly off. The
// weights add up to 100, so a grey of 59 is dark, while 60 and the character blocks' 120 are not.
bool is_dark(const RgbImage& image, std::uint32_t x, std::uint32_t y) {
  const std::uint8_t* p = pixel(image, x, y);
  return 30 * p[0] + 59 * p[1] + 11 * p[2] < 60 * 100;
}

// How many pixels of the block are black, and how many it has.
std::pair<std::size_t, std::size_t> black_in(const RgbImage& image, const PixelBox& b) {
  std::size_t black = 0;
  for (std::uint32_t y = b.y0; y < b.y1; ++y) {
    for (std::uint32_t x = b.x0; x < b.x1; ++x) black += is_black(image, x, y) ? 1 : 0;
  }
  // An empty box gives {0, 0}. The subtractions are unsigned, so x1 must not be less than x0, nor
  // y1 less than y0.
  return {black, std::size_t{b.x1 - b.x0} * (b.y1 - b.y0)};
}

// The smallest box holding every black pixel, and whether every pixel inside it is black.
struct BlackArea {
  PixelBox box{0, 0, 0, 0};
  bool solid = true;
};

BlackArea black_area(const RgbImage& image) {
  BlackArea area;
  bool any = false;
  for (std::uint32_t y = 0; y < image.height; ++y) {
    for (std::uint32_t x = 0; x < image.width; ++x) {
      if (!is_black(image, x, y)) continue;
      // The first black pixel replaces the zero box; otherwise the minimum below would keep the
      // left and top edges at 0.
      if (!any) area.box = {x, y, x + 1, y + 1};
      area.box = {std::min(area.box.x0, x), std::min(area.box.y0, y), std::max(area.box.x1, x + 1),
                  std::max(area.box.y1, y + 1)};
      any = true;
    }
  }
  const auto [black, all] = black_in(image, area.box);
  // With no black pixel this compares 0 with 0 and gives true, so callers have to look at the box
  // to learn that nothing was black.
  area.solid = black == all;
  return area;
}

std::string describe(const PixelBox& b) {
  return "(" + std::to_string(b.x0) + ", " + std::to_string(b.y0) + ", " + std::to_string(b.x1) +
         ", " + std::to_string(b.y1) + ")";
}

// A picture of 1000 × 600 pixels with a name and a phone number on two lines.
Document picture() {
  // Cells are 40 pixels wide from x 100, so 张, at index 2 of the first line, takes x 180 to 220
  // and y 100 to 140.
  return recognised_document(FileKind::Image,
                             {{1000,
                               600,
                               {cjk_line("姓名张三住址北京", 100, 100, 40, 40),
                                cjk_line("电话一三八一二三四", 100, 200, 40, 40)}}});
}

Span span_of(const Document& doc, std::string_view item) {
  // Finds the first occurrence, counted in characters and not in UTF-8 bytes, as spans are.
  const std::uint64_t start = char_index(doc.text, item);
  return Span{start, start + utf8_length(item)};
}

TEST(BlackedOutExport, PicturesBecomePngsWithEveryItemCharacterBlack) {
  const Document doc = picture();
  const std::vector<Span> spans = {span_of(doc, "张三"), span_of(doc, "一三八一")};
  Result<BlackedOutCopy> copy = export_blacked_out(doc, spans, {});
  ASSERT_TRUE(copy) << copy.error().display();
  EXPECT_EQ(copy->extension, "png");
  std::optional<RgbImage> image = decode_png(copy->bytes);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->width, 1000u);
  ASSERT_EQ(image->height, 600u);

  struct Case {
    std::size_t line, character;
    bool covered;
  };
  const Case cases[] = {
      {0, 1, false},                               // 名
      {0, 2, true},                                // 张
      {0, 3, true},                                // 三
      {0, 4, false},                               // 住
      {1, 1, false},                               // 话
      {1, 2, true},  {1, 5, true}, {1, 6, false},  // 二
  };
  for (const Case& c : cases) {
    // The block lies inside its cell: for character 2 of the first line it is x 188 to 212 and y
    // 110 to 130. A margin reaching a little into a neighbour's cell therefore does not touch the
    // neighbour's block.
    const PixelBox block = glyph_block(doc.ocr->pages[0].lines[c.line], c.character);
    const auto [black, all] = black_in(*image, block);
    // A block must be black throughout or not at all, so one that is partly covered fails either
    // way.
    EXPECT_EQ(black, c.covered ? all : 0u)
        << "line " << c.line << ", character " << c.character << " " << describe(block);
  }
  // Every pixel under every span box is black.
  for (const Span& span : spans) {
    for (const PageBox& box : span_boxes_for_ranges(doc, span.start, span.end)) {
      const PixelBox pixels{static_cast<std::uint32_t>(box.rect[0] * 1000),
                            static_cast<std::uint32_t>(box.rect[1] * 600),
                            static_cast<std::uint32_t>(box.rect[2] * 1000),
                            static_cast<std::uint32_t>(box.rect[3] * 600)};
      const auto [black, all] = black_in(*image, pixels);
      EXPECT_EQ(black, all) << describe(pixels);
    }
  }
}

// Painted boxes get no margin, unlike the boxes of items. Their edges are rounded outwards to
// whole pixels (500.4 to 500 and 600.4 to 601) and clamped to the picture. A box whose left edge
// lies right of its right edge, or whose page does not exist, paints nothing and is no error.
TEST(BlackedOutExport, PaintedBoxesAreBlackAndThoseOfMissingPagesIgnored) {
  const Document doc = picture();
  struct Case {
    std::string name;
    std::vector<PageBox> painted;
    std::optional<PixelBox> black;  // the one black area, or none
  };
  const Case cases[] = {
      {"nothing painted", {}, std::nullopt},
      {"a box", {{0, {0.5f, 0.5f, 0.6f, 0.75f}}}, PixelBox{500, 300, 600, 450}},
      {"edges rounded outwards",
       {{0, {0.5004f, 0.5f, 0.6004f, 0.75f}}},
       PixelBox{500, 300, 601, 450}},
      {"beyond the picture", {{0, {-0.5f, 0.9f, 1.5f, 2.0f}}}, PixelBox{0, 540, 1000, 600}},
      {"left of its right edge", {{0, {0.6f, 0.5f, 0.5f, 0.75f}}}, std::nullopt},
      {"a page the picture does not have", {{7, {0.0f, 0.0f, 1.0f, 1.0f}}}, std::nullopt},
  };
  for (const Case& c : cases) {
    Result<BlackedOutCopy> copy = export_blacked_out(doc, {}, c.painted);
    ASSERT_TRUE(copy) << c.name << ": " << copy.error().display();
    std::optional<RgbImage> image = decode_png(copy->bytes);
    ASSERT_TRUE(image) << c.name;
    const BlackArea area = black_area(*image);
    if (!c.black) {
      // The zero box means that no pixel was black, since one black pixel would make x1 and y1 at
      // least 1.
      EXPECT_EQ(area.box, (PixelBox{0, 0, 0, 0})) << c.name << ": " << describe(area.box);
      continue;
    }
    EXPECT_EQ(area.box, *c.black) << c.name << ": " << describe(area.box);
    EXPECT_TRUE(area.solid) << c.name;
  }
}

// One line "中文" from x 50 to 150 and y 10 to 30 (h = 20: the ink is searched for up to 12 columns
// away, the fallback is 10 columns, the margin 2 pixels) on a white picture; ink drawn around it.
struct InkCase {
  std::string name;
  std::uint32_t width;
  std::vector<PixelBox> ink;
  std::uint8_t ink_value;
  PixelBox expected;  // the black area
};

// Without ink at the edges the line's box grows by the margin alone: 50 to 48 and 150 to 152. Ink
// running past the right edge to 155 moves the black edge to 158. When ink goes on through the
// whole search range, the fallback applies: 150 + 10 + 2 = 162 on the right and 50 - 10 - 2 = 38
// on the left. The picture's own edge limits the result, and ink outside the line's rows has no
// effect.
TEST(BlackedOutExport, ItemBoxesWidenToTheInkAroundThem) {
  const InkCase cases[] = {
      {"no ink at either edge", 200, {}, 60, {48, 8, 152, 32}},
      {"a stroke cut off at the right", 200, {{140, 15, 155, 20}}, 60, {48, 8, 158, 32}},
      {"a stroke cut off at the left", 200, {{45, 15, 56, 20}}, 60, {42, 8, 152, 32}},
      {"a solid dark area", 200, {{0, 0, 200, 40}}, 60, {38, 8, 162, 32}},
      {"ink up to the picture's right edge", 160, {{140, 15, 160, 20}}, 60, {48, 8, 160, 32}},
      {"ink only above the line", 200, {{140, 0, 160, 9}}, 60, {48, 8, 152, 32}},
      {"grey of brightness 171 is not ink", 200, {{140, 15, 155, 20}}, 171, {48, 8, 152, 32}},
      {"grey of brightness 170 is", 200, {{140, 15, 155, 20}}, 170, {48, 8, 158, 32}},
  };
  for (const InkCase& c : cases) {
    OcrLayout layout;
    OcrPage page;
    page.image =
        testing_support::blank_page(c.width, 40, testing_support::grey(testing_support::kPaper));
    for (const PixelBox& b : c.ink) testing_support::fill_box(page.image, b, c.ink_value);
    page.lines = {cjk_line("中文", 50, 10, 50, 20)};
    // The layout takes a copy, so the ink and the line must be in place by now; the page's picture
    // is still read below.
    layout.pages.push_back(page);
    std::vector<RgbImage> copies = {page.image};
    ocr_span_boxes(layout, OcrRun{0, 0, 0, 1}, copies);
    // Only the black area counts; ink of the test's own grey is never black.
    const BlackArea area = black_area(copies[0]);
    EXPECT_EQ(area.box, c.expected) << c.name << ": " << describe(area.box);
    EXPECT_TRUE(area.solid) << c.name;
  }
}

TEST(BlackedOutExport, RunsOutsideTheLayoutPaintNothing) {
  const Document doc = picture();
  const OcrRun runs[] = {{1, 0, 0, 1}, {0, 2, 0, 1}};
  for (const OcrRun& run : runs) {
    std::vector<RgbImage> copies = {doc.ocr->pages[0].image};
    ocr_span_boxes(*doc.ocr, run, copies);
    EXPECT_EQ(copies[0].pixels, doc.ocr->pages[0].image.pixels) << run.page << "/" << run.line;
  }
}

// Each page is 595 points wide and keeps its proportions: 1414 pixels of height at a width of 1000
// become 595 × 1.414 = 841.33 points, and 600 at 1200 become 297.5. A page without any line still
// gets its place in the PDF.
TEST(BlackedOutExport, ScansBecomePdfsOfPages595PointsWide) {
  TempFolder folder;
  const Document doc = recognised_document(
      FileKind::Pdf, {{1000, 1414, {cjk_line("甲方张三签字", 100, 100, 40, 40)}},
                      {1200, 600, {cjk_line("乙方李四签字", 100, 100, 40, 40)}},
                      {800, 800, {}}});
  const Span item = span_of(doc, "李四");
  struct Case {
    std::string name;
    std::vector<Span> spans;
    std::vector<PageBox> painted;
  };
  const Case cases[] = {
      {"an item and a painted box", {item}, {{0, {0.5f, 0.5f, 0.6f, 0.6f}}}},
      {"nothing to black out", {}, {}},
  };
  for (const Case& c : cases) {
    Result<BlackedOutCopy> copy = export_blacked_out(doc, c.spans, c.painted);
    ASSERT_TRUE(copy) << c.name << ": " << copy.error().display();
    EXPECT_EQ(copy->extension, "pdf") << c.name;
    const fs::path out = folder.path() / "scan.pdf";
    testing_support::write_bytes(out, copy->bytes);
    const std::string info =
        testing_support::tool_output("pdfinfo -f 1 -l 3 '" + out.string() + "' 2>&1");
    EXPECT_NE(info.find("Pages:           3"), std::string::npos) << c.name << "\n" << info;
    EXPECT_NE(info.find("Page    1 size:  595 x 841.33 pts"), std::string::npos) << info;
    EXPECT_NE(info.find("Page    2 size:  595 x 297.5 pts"), std::string::npos) << info;
    EXPECT_NE(info.find("Page    3 size:  595 x 595 pts"), std::string::npos) << info;
    const std::string text =
        testing_support::tool_output("pdftotext '" + out.string() + "' - 2>/dev/null");
    // Recognised text must not come along as a text layer, even when nothing is blacked out.
    // pdftotext ends pages with form feeds, hence the trimming.
    EXPECT_EQ(trim_white(text), "") << c.name << ": " << text;
  }

  // The item's characters are dark on the rendered copy, the characters around them are not.
  Result<BlackedOutCopy> copy = export_blacked_out(doc, {item}, {});
  ASSERT_TRUE(copy) << copy.error().display();
  // This scale turns 595 points back into 1200 pixels, the width of the second page's picture, so
  // glyph_block's coordinates hold on the rendered page.
  Result<RgbImage> page = render_pdf_page(copy->bytes, 1, 1200.0f / 595.0f);
  ASSERT_TRUE(page) << page.error().display();
  const OcrLine& line = doc.ocr->pages[1].lines[0];
  for (std::size_t i = 0; i < 6; ++i) {
    const PixelBox b = glyph_block(line, i);
    std::uint32_t dark = 0, all = 0;
    // Leaves out two pixels along each side of the block, where rendering may blend colours. Of a
    // 24 × 20 block, 20 × 16 pixels are looked at.
    for (std::uint32_t y = b.y0 + 2; y + 2 < b.y1; ++y) {
      for (std::uint32_t x = b.x0 + 2; x + 2 < b.x1; ++x, ++all) dark += is_dark(*page, x, y);
    }
    const bool item_character = i == 2 || i == 3;
    EXPECT_EQ(dark == all, item_character) << "character " << i << ": " << dark << "/" << all;
  }
}

// The same line stands on an upright page and on one turned by 90 degrees, so the boxes have to
// follow the rotation: the second page comes out as 842 × 595 points.
TEST(BlackedOutExport, PdfPagesKeepTheirSizeWithItemsAndPaintedAreasBlack) {
  TempFolder folder;
  testing_support::PdfPageContent upright;
  upright.runs = {{72, 700, 14, "Phone 13812345678 and more text on this line"}};
  testing_support::PdfPageContent turned = upright;
  turned.rotate = 90;
  const fs::path path = folder.path() / "phones.pdf";
  testing_support::write_bytes(path, testing_support::hand_pdf({upright, turned}));
  Result<Document> doc = load_document_plain(path);
  ASSERT_TRUE(doc) << doc.error().display();
  ASSERT_TRUE(doc->pdf);

  std::vector<Span> spans;
  for (std::size_t at = doc->text.find("13812345678"); at != std::string::npos;
       at = doc->text.find("13812345678", at + 1)) {
    spans.push_back({at, at + 11});  // ASCII text: bytes are characters
  }
  ASSERT_EQ(spans.size(), 2u) << doc->text;
  const std::vector<PageBox> painted = {{1, {0.1f, 0.1f, 0.2f, 0.2f}}, {7, {0, 0, 1, 1}}};
  Result<BlackedOutCopy> copy = export_blacked_out(*doc, spans, painted);
  ASSERT_TRUE(copy) << copy.error().display();
  EXPECT_EQ(copy->extension, "pdf");

  const fs::path out = folder.path() / "out.pdf";
  testing_support::write_bytes(out, copy->bytes);
  const std::string text =
      testing_support::tool_output("pdftotext '" + out.string() + "' - 2>/dev/null");
  // The words outside the spans must be gone from the text too, not just the number.
  EXPECT_EQ(trim_white(text), "") << text;
  const std::string info =
      testing_support::tool_output("pdfinfo -f 1 -l 2 '" + out.string() + "' 2>&1");
  EXPECT_NE(info.find("Page    1 size:  595 x 842 pts"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    2 size:  842 x 595 pts"), std::string::npos) << info;

  // Every pixel under the item's boxes (and the painted box) is dark, on the turned page too.
  std::vector<PageBox> boxes = painted;
  boxes.pop_back();  // the page that does not exist
  for (const Span& span : spans) {
    for (const PageBox& box : span_boxes_for_ranges(*doc, span.start, span.end)) {
      boxes.push_back(box);
    }
  }
  ASSERT_GE(boxes.size(), 3u);
  for (const PageBox& box : boxes) {
    Result<RgbImage> page = render_pdf_page(copy->bytes, box.page, 1.0f);
    ASSERT_TRUE(page) << page.error().display();
    // Rounds inwards, so pixels that the box covers only in part are not tested. At one pixel per
    // point the painted box on the turned page, 842 wide, runs from 84.2 to 168.4 and is tested
    // from 85 up to 168.
    const auto x0 = static_cast<std::uint32_t>(std::ceil(box.rect[0] * page->width));
    const auto y0 = static_cast<std::uint32_t>(std::ceil(box.rect[1] * page->height));
    const auto x1 = static_cast<std::uint32_t>(box.rect[2] * page->width);
    const auto y1 = static_cast<std::uint32_t>(box.rect[3] * page->height);
    // An empty range would make the loops below pass without looking at a pixel.
    ASSERT_LT(x0, x1);
    ASSERT_LT(y0, y1);
    std::size_t light = 0;
    for (std::uint32_t y = y0; y < y1; ++y) {
      for (std::uint32_t x = x0; x < x1; ++x) light += is_dark(*page, x, y) ? 0 : 1;
    }
    EXPECT_EQ(light, 0u) << "page " << box.page << " box " << describe(PixelBox{x0, y0, x1, y1});
  }
}

TEST(BlackedOutExport, DocumentsWithoutPagesCannotBeExported) {
  Document word;
  word.kind = FileKind::Word;
  word.text = "张三 13812345678";
  // Characters 3 to 13 are the phone number, so the span itself is valid and the refusal comes
  // from the document.
  Result<BlackedOutCopy> copy = export_blacked_out(word, {{3, 14}}, {});
  ASSERT_FALSE(copy);
  EXPECT_EQ(copy.error().message, "只有 PDF、扫描件和图片可以导出涂黑版");
}

}  // namespace
}  // namespace kovra
