// Scans and pictures loaded through character recognition with the real models that scripts/setup
// prepares: pictures of every form, scanned PDFs drawn by the PDF library, a Group 4 fax scan read
// without it, progress, and the failures of recognition.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "imaging/image_pdf_writer.h"
#include "imaging/jpeg_encoder.h"
#include "imaging/png_encoder.h"
#include "kovra/blacked_out_export.h"
#include "kovra/document_loading.h"
#include "kovra/ocr.h"
#include "kovra/text.h"
#include "ocr/deskew.h"
#include "ocr/text_assembly.h"
#include "pdf/ccitt_fixtures.h"
#include "pdf/repair_pdf_builder.h"
#include "support/page_drawing.h"
#include "support/temp_folder.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

// Expected for a picture that decodes well but holds no text.
constexpr std::string_view kNothingRecognised =
    "没有识别出文字。如果是照片，请确认文字清晰、没有严重倾斜";

// The recognition engine, loaded once for the whole binary.
const OcrEngine& engine() {
  // Loaded at the first call and then shared; the static pointer keeps the engine alive, so the
  // returned reference can be held by any test.
  static const std::shared_ptr<OcrEngine> loaded = [] {
    Result<std::shared_ptr<OcrEngine>> ocr = load_ocr_engine(KOVRA_OCR_MODELS_DIR);
    if (!ocr) {
      ADD_FAILURE() << "the recognition models (scripts/setup): " << ocr.error().display();
      // There is no engine to return at this point, and the tests that ask for one could not go on
      // without it.
      std::abort();
    }
    return *ocr;
  }();
  return *loaded;
}

// For the tests that do not look at progress; those that do pass a callback that collects the
// pairs.
const ProgressFn kNoProgress = [](std::size_t, std::size_t) {};

// A page of `lines` in Noto Sans CJK, as a scanner at 200 dpi would give a short letter.
RgbImage text_page(const std::vector<std::string>& lines, int points = 28) {
  // Each line ends in a line feed, so pango-view draws them below one another.
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  const RgbImage rendered =
      testing_support::render_text(text, "Noto Sans CJK SC " + std::to_string(points));
  // EXPECT rather than ASSERT, because ASSERT returns without a value and can stand only in a
  // function that returns void.
  EXPECT_GT(rendered.width, 0u) << "pango-view (scripts/setup) could not draw the text";
  // A margin of 80 pixels on each side, hence 160 more in width and height.
  return testing_support::on_page(rendered, rendered.width + 160, rendered.height + 160, 80, 80);
}

// The stream is a temporary, so it is flushed and closed at the end of the statement, before the
// file is loaded.
void write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// `text` without the tabs, blanks and line feeds that the assembly puts between boxes and rows.
std::string without_separators(std::string text) {
  // Removing single bytes leaves Chinese characters whole, since the bytes of a multi-byte UTF-8
  // character are all 0x80 or above.
  std::erase_if(text, [](char c) { return c == '\t' || c == ' ' || c == '\n'; });
  return text;
}

// Looks for each line anywhere in the text, in no particular order. The lines must hold no blanks
// or tabs of their own, because those are taken out of the text before the search.
void expect_lines(const Document& doc, const std::vector<std::string>& lines) {
  const std::string text = without_separators(doc.text);
  for (const std::string& line : lines) {
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << doc.text;
  }
  // Leaves only this helper when it fails; the calling test goes on.
  ASSERT_TRUE(doc.ocr);
  // Compared with the text as it stands, separators included, so these need an entry in the map as
  // well.
  EXPECT_EQ(doc.ocr->char_map.size(), utf8_length(doc.text));
}

// Written without blanks, as expect_lines needs it, with a company, a phone number and an address
// that the blackout test covers again.
const std::vector<std::string> kLetter = {"甲方：北京星河科技有限公司", "联系电话：13812345678",
                                          "地址：上海市浦东新区世纪大道100号"};

// The data decides how a picture is decoded, while its name alone decides what converted_from
// says.
TEST(RecognisedLoadingTest, PicturesAreReadWhateverTheirNameSays) {
  TempFolder folder;
  const RgbImage page = text_page(kLetter);
  const struct Case {
    std::string name;
    Result<std::string> bytes;
  } cases[] = {
      {"letter.png", encode_png(page)},
      {"letter.jpg", encode_jpeg(page)},
      {"photo.png", encode_jpeg(page)},  // JPEG data behind a PNG name
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.bytes) << c.name;
    write(folder.path() / c.name, *c.bytes);
    const Result<Document> doc = load_document(folder.path() / c.name, &engine(), kNoProgress);
    ASSERT_TRUE(doc) << c.name << ": " << doc.error().display();
    EXPECT_EQ(doc->kind, FileKind::Image) << c.name;
    // For photo.png this is "png" although the bytes are JPEG.
    EXPECT_EQ(doc->converted_from, lowercase_extension(c.name)) << c.name;
    EXPECT_TRUE(doc->has_ocr() && !doc->pdf) << c.name;
    ASSERT_EQ(doc->ocr->pages.size(), 1u) << c.name;
    // The page keeps the picture at the size it was drawn, not a reduced one.
    EXPECT_EQ(doc->ocr->pages[0].image.width, page.width) << c.name;
    expect_lines(*doc, kLetter);
  }
}

TEST(RecognisedLoadingTest, PicturesThatCannotBeReadSaySo) {
  TempFolder folder;
  const RgbImage blank = testing_support::blank_page(800, 500);
  write(folder.path() / "blank.png", *encode_png(blank));
  // Begins with the markers of a JPEG file and goes on with plain text, so it looks like a picture
  // and fails only when it is decoded.
  write(folder.path() / "broken.jpg", std::string("\xFF\xD8\xFF\xE0 not a picture"));
  write(folder.path() / "letter.png", *encode_png(text_page(kLetter)));
  // The letter is the same readable page as in the test above, so nothing but the missing engine
  // can make it fail.
  const struct Case {
    std::string name;
    const OcrEngine* ocr;
    std::string_view message;
  } cases[] = {
      {"blank.png", &engine(), kNothingRecognised},
      {"broken.jpg", &engine(), "图片无法打开，可能已损坏或格式不支持"},
      {"letter.png", nullptr,
       "这是扫描件或图片，需要文字识别，但文字识别模型还没加载好，请稍后再试"},
  };
  for (const Case& c : cases) {
    const Result<Document> doc = load_document(folder.path() / c.name, c.ocr, kNoProgress);
    ASSERT_FALSE(doc) << c.name;
    EXPECT_EQ(doc.error().message, c.message) << c.name;
  }
}

// A scanned PDF (pages that are pictures only) is drawn page by page and recognised; progress is
// reported before each page.
TEST(RecognisedLoadingTest, ScannedPdfsAreRecognisedPageByPage) {
  TempFolder folder;
  // Each page has lines of its own, which lets the test see the order of the pages in the text.
  const std::vector<std::vector<std::string>> pages = {
      {"第一页：借款合同", "借款人：王晓明"},
      {"第二页：还款计划", "联系电话：13912345678"},
      {"第三页：签署", "出借人：北京星河科技有限公司"},
  };
  std::vector<RgbImage> images;
  for (const auto& lines : pages) images.push_back(text_page(lines));
  const Result<std::string> pdf = write_image_pdf(images, {});
  ASSERT_TRUE(pdf) << pdf.error().display();
  write(folder.path() / "scan.pdf", *pdf);

  std::vector<std::pair<std::size_t, std::size_t>> progress;
  const Result<Document> doc = load_document(
      folder.path() / "scan.pdf", &engine(),
      [&](std::size_t done, std::size_t total) { progress.emplace_back(done, total); });
  ASSERT_TRUE(doc) << doc.error().display();
  EXPECT_EQ(doc->kind, FileKind::Pdf);
  EXPECT_EQ(doc->converted_from, "pdf");
  EXPECT_TRUE(doc->has_ocr() && !doc->pdf);
  // The first number is the page about to be read, counted from 1, so the last call says {3, 3}
  // before the third page is done.
  EXPECT_EQ(progress, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 3}, {2, 3}, {3, 3}}));
  ASSERT_EQ(doc->ocr->pages.size(), 3u);
  const std::string text = without_separators(doc->text);
  // Each search starts where the last line was found, so a page that came out before its turn
  // makes a later line go missing.
  std::size_t from = 0;
  for (const auto& lines : pages) {
    for (const std::string& line : lines) {
      const std::size_t at = text.find(line, from);
      ASSERT_NE(at, std::string::npos) << line << " after " << from << " in\n" << doc->text;
      from = at;
    }
  }
  // The lines of the first page have been found already; what this adds is the check of the
  // character map over all three pages.
  expect_lines(*doc, pages[0]);
}

// Pages are read several at a time; what each page gives must not depend on it. A scan of five
// pages (one tilted, one blank) against each page read alone, field by field.
TEST(RecognisedLoadingTest, PagesReadTogetherGiveWhatEachPageGivesAlone) {
  // Passed on below without a move, since the same pictures are read again one by one.
  std::vector<RgbImage> pages = {
      text_page({"第一页：借款合同", "借款人：王晓明"}),
      text_page({"第二页：还款计划", "联系电话：13912345678"}),
      ocr_rotate(text_page({"第三页：签署", "出借人：北京星河科技有限公司"}), -2.0f),
      testing_support::blank_page(600, 400),
      text_page(kLetter),
  };
  std::vector<std::pair<std::size_t, std::size_t>> progress;
  Result<OcrText> together = ocr_pages_to_text(
      pages, &engine(),
      [&](std::size_t done, std::size_t total) { progress.emplace_back(done, total); });
  ASSERT_TRUE(together) << together.error().display();
  // The calls must come in page order even though several pages are being read at once.
  EXPECT_EQ(progress, (std::vector<std::pair<std::size_t, std::size_t>>{
                          {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}));
  ASSERT_EQ(together->layout->pages.size(), pages.size());

  std::string text;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // The same engine reads the page without the others beside it; its result is the reference for
    // everything compared below.
    Result<OcrPage> alone = ocr_recognize_page(engine(), pages[i]);
    ASSERT_TRUE(alone) << i << ": " << alone.error().display();
    const OcrPage& page = together->layout->pages[i];
    // Compared with the page read alone, not with the input picture, so the check holds for the
    // tilted page too, whatever reading does to its image.
    EXPECT_EQ(page.image.pixels, alone->image.pixels) << i;
    // Must stop the test, because the loop uses one index for both lists.
    ASSERT_EQ(page.lines.size(), alone->lines.size()) << i;
    for (std::size_t k = 0; k < page.lines.size(); ++k) {
      const OcrLine& a = alone->lines[k];
      const OcrLine& b = page.lines[k];
      EXPECT_EQ(b.text, a.text) << i << " #" << k;
      EXPECT_EQ(b.char_xs, a.char_xs) << i << " #" << k;
      // Exact equality, without a tolerance: the same pixels have to give the same numbers.
      EXPECT_EQ(b.confidence, a.confidence) << i << " #" << k;
      EXPECT_EQ((std::vector{b.x0, b.y0, b.x1, b.y1}), (std::vector{a.x0, a.y0, a.x1, a.y1}))
          << i << " #" << k;
    }
    // The texts are joined with nothing added, so the text of several pages must be just the texts
    // of the single pages in order.
    text += assemble_ocr_text(alone->lines).text;
  }
  EXPECT_EQ(together->text, text);
  // Without this, the comparison would also pass if recognition found nothing on any page.
  EXPECT_FALSE(together->layout->pages[0].lines.empty());
  // A blank page among others is no failure, while a picture that is blank on its own is one.
  EXPECT_TRUE(together->layout->pages[3].lines.empty());
}

// The span of the first `item` in the document's text.
Span span_of(const Document& doc, const std::string& item) {
  const std::string text = doc.text;
  const std::size_t at = text.find(item);
  EXPECT_NE(at, std::string::npos) << item << " in\n" << text;
  // Spans count characters while find answers bytes. In "联系电话：13812345678" the number is found at
  // byte 15, but five characters come before it, so its span is 5 to 16.
  const std::size_t start = utf8_length(std::string_view(text).substr(0, at));
  return Span{start, start + utf8_length(item), Kind::OtherId, Source::Rule};
}

// What character recognition reads on a blacked-out copy: the labels stay, the items do not.
TEST(RecognisedLoadingTest, ABlackedOutCopyReadsNoneOfItsItems) {
  // Exports a copy, loads it as a new file and reads it with the same engine, so the test judges
  // what can still be read in the picture rather than what the export reports.
  TempFolder folder;
  // Leaves out the labels before each item and the city before the address; that text is not
  // covered by a span.
  const std::vector<std::string> items = {"北京星河科技有限公司", "13812345678",
                                          "浦东新区世纪大道100号"};
  struct Case {
    std::string name;
    Result<std::string> bytes;
  };
  const RgbImage page = text_page(kLetter);
  // The second page of the scan repeats the phone number, so an item has to be covered at each
  // place it stands, not only at the first.
  const Case cases[] = {
      {"letter.png", encode_png(page)},
      {"scan.pdf", write_image_pdf({page, text_page({"第二页：联系电话：13812345678"})}, {})},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.bytes) << c.name;
    write(folder.path() / c.name, *c.bytes);
    const Result<Document> doc = load_document(folder.path() / c.name, &engine(), kNoProgress);
    ASSERT_TRUE(doc) << c.name << ": " << doc.error().display();
    std::vector<Span> spans;
    for (const std::string& item : items) spans.push_back(span_of(*doc, item));
    // The second page's number, found after the first.
    const std::size_t second = doc->text.find("13812345678", doc->text.find("13812345678") + 1);
    // In letter.png the number stands once, so there is no second span to add.
    if (second != std::string::npos) {
      const std::size_t start = utf8_length(std::string_view(doc->text).substr(0, second));
      // The number is 11 ASCII digits, so its length in characters is the same as in bytes.
      spans.push_back(Span{start, start + 11, Kind::Phone, Source::Rule});
    }

    const Result<BlackedOutCopy> copy = export_blacked_out(*doc, spans, {});
    ASSERT_TRUE(copy) << c.name << ": " << copy.error().display();
    // The export names the extension of what it wrote, and loading goes by the name, so the test
    // must not assume that the copy keeps the format of its source.
    const fs::path out = folder.path() / ("copy." + copy->extension);
    write(out, copy->bytes);
    const Result<Document> again = load_document(out, &engine(), kNoProgress);
    ASSERT_TRUE(again) << c.name << ": " << again.error().display();
    // Without the separators an item is found even if recognition splits it into several boxes.
    const std::string text = without_separators(again->text);
    for (const std::string& item : items) {
      EXPECT_EQ(text.find(item), std::string::npos) << c.name << ": " << item << " in\n" << text;
    }
    EXPECT_EQ(text.find("13812345678"), std::string::npos) << c.name << ":\n" << text;
    // A page that was blacked out altogether would pass the checks above; the label shows that the
    // rest is still readable.
    EXPECT_NE(text.find("联系电话"), std::string::npos) << c.name << ":\n" << text;
  }
}

// Turns the page into pure black and white and wraps it as the one picture of a PDF page. /K -1
// means Group 4 coding, so the data must be encoded that way, and /Columns must equal the width or
// the rows would be cut in the wrong places.
std::string group4_scan(const RgbImage& page) {
  testing::Bilevel bilevel{page.width, page.height, {}};
  // Multiplied as size_t so that a large page does not overflow 32 bits.
  bilevel.pixels.reserve(std::size_t{page.width} * page.height);
  for (std::size_t i = 0; i < std::size_t{page.width} * page.height; ++i) {
    // Red alone stands for the brightness, which is enough for black text on white: a red value of
    // 127 turns black, 128 white.
    bilevel.pixels.push_back(page.pixels[i * 3] < 128 ? 0 : 255);
  }
  testing::PdfBuilder builder;
  builder.add_image_page(
      {{"Scan",
        "<< /Width " + std::to_string(page.width) + " /Height " + std::to_string(page.height) +
            " /BitsPerComponent 1 /ColorSpace /DeviceGray /Filter /CCITTFaxDecode"
            " /DecodeParms << /K -1 /Columns " +
            std::to_string(page.width) + " >> >>",
        testing::encode_fax(bilevel, testing::kFaxCodings[0])}});
  return builder.write();
}

TEST(RecognisedLoadingTest, AGroup4FaxScanReadsTheSameText) {
  TempFolder folder;
  // Drawn at 36 points instead of the default 28; the grey edges of the letters are lost in black
  // and white.
  write(folder.path() / "fax.pdf", group4_scan(text_page(kLetter, 36)));
  const Result<Document> doc = load_document(folder.path() / "fax.pdf", &engine(), kNoProgress);
  ASSERT_TRUE(doc) << doc.error().display();
  expect_lines(*doc, kLetter);
}

// In a process of its own, where the PDF library is not found: the repair reader finds the scan
// and its fax picture is recognised.
TEST(RecognisedLoadingDeathTest, WithoutThePdfLibraryAFaxScanIsRecognised) {
  // The child runs the test anew from the top and loads the models for itself, before any PDF
  // library is in the process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempFolder folder;
  write(folder.path() / "fax.pdf", group4_scan(text_page(kLetter, 36)));
  EXPECT_EXIT(
      {
        ::setenv("KOVRA_PDFIUM", folder.path().c_str(), 1);
        const Result<Document> doc =
            load_document(folder.path() / "fax.pdf", &engine(), kNoProgress);
        bool ok = doc && doc->kind == FileKind::Pdf && doc->has_ocr() && !doc->pdf;
        for (const std::string& line : kLetter) {
          // ok comes first, so the text is read only when the document was loaded.
          ok = ok && without_separators(doc->text).find(line) != std::string::npos;
        }
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kovra
