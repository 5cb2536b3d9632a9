// The text layer, rendering and the blacked-out copy on PDFs made here, through the PDF library.

#include "kovra/pdf_library.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "kovra/text.h"
#include "pdf/messages.h"
#include "pdf/pdf_render.h"
#include "pdf/pdf_text_layer.h"
#include "support/pdf_files.h"
#include "support/temp_folder.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;
using testing_support::hand_pdf;
using testing_support::PdfPageContent;
using testing_support::TempFolder;

// The character range of the first `needle` in `text`.
TextRange char_range(const std::string& text, const std::string& needle) {
  const std::size_t at = text.find(needle);
  EXPECT_NE(at, std::string::npos) << needle << " in " << text;
  if (at == std::string::npos) return {0, 0};
  const std::size_t start = utf8_length(text.substr(0, at));
  return {start, start + utf8_length(needle)};
}

bool is_dark(const RgbImage& image, std::uint32_t x, std::uint32_t y) {
  const std::uint8_t* p = image.pixels.data() + (std::size_t{y} * image.width + x) * 3;
  return 30 * p[0] + 59 * p[1] + 11 * p[2] < 128 * 100;
}

// How many dark pixels the image has inside and outside `box` (points, at `scale` pixels per
// point, widened by one point).
std::pair<std::size_t, std::size_t> dark_pixels(const RgbImage& image, const CharBox& box,
                                                float scale) {
  std::size_t inside = 0, outside = 0;
  for (std::uint32_t y = 0; y < image.height; ++y) {
    for (std::uint32_t x = 0; x < image.width; ++x) {
      if (!is_dark(image, x, y)) continue;
      const float px = (x + 0.5f) / scale, py = (y + 0.5f) / scale;
      const bool in = px >= box.x0 - 1 && px <= box.x1 + 1 && py >= box.y0 - 1 && py <= box.y1 + 1;
      (in ? inside : outside)++;
    }
  }
  return {inside, outside};
}

TEST(PdfLibrary, ProjectTextGivesItsTextAndOneBoxForThePhoneNumber) {
  TempFolder folder;
  const std::string bytes = testing_support::pango_pdf(
      folder.path(),
      "合同编号：HT-2024-001\n甲方：北京星河科技有限公司\n联系电话：13812345678\n\n第一条 "
      "本合同由双方签订，自签字之日起生效。双方应当遵守本合同的各项约定，不得擅自变更。\n");
  ASSERT_FALSE(bytes.empty()) << "pango-view made no PDF";

  Result<PdfChars> raw = extract_pdf_chars(bytes);
  ASSERT_TRUE(raw) << raw.error().display();
  ASSERT_TRUE(has_usable_text_layer(*raw));
  const PdfChars tidy = pdf_text_from_chars(*raw);
  EXPECT_EQ(tidy.text,
            "合同编号：HT-2024-001\n甲方：北京星河科技有限公司\n联系电话：13812345678\n第一条 "
            "本合同由双方签订，自签字之日起生效。双方应当遵守本合同的各项约定，不得擅自变更。\n");
  ASSERT_EQ(tidy.chars.size(), utf8_length(tidy.text));
  ASSERT_EQ(tidy.page_sizes.size(), 1u);

  const std::vector<CharBox> boxes =
      merge_char_boxes(tidy.chars, {char_range(tidy.text, "13812345678")});
  ASSERT_EQ(boxes.size(), 1u);
  const CharBox& phone = boxes[0];
  EXPECT_LT(phone.x0, phone.x1);
  EXPECT_LT(phone.y0, phone.y1);
  EXPECT_LE(phone.x1, tidy.page_sizes[0].width);
  EXPECT_LE(phone.y1, tidy.page_sizes[0].height);

  // The digits are drawn inside their box.
  Result<RgbImage> page = render_pdf_page(bytes, 0, 2.0f);
  ASSERT_TRUE(page) << page.error().display();
  const auto [inside, outside] = dark_pixels(*page, phone, 2.0f);
  EXPECT_GT(inside, 100u);
  (void)outside;
}

TEST(PdfLibrary, BoxesLieWhereTheCharactersAreDrawnOnTurnedAndCroppedPages) {
  struct Case {
    std::string name;
    PdfPageContent page;
    PageSize size;   // as displayed
    float x0_about;  // the left edge of the digits as displayed, within 2 points
  };
  const auto page = [](std::vector<float> media, std::optional<std::vector<float>> crop,
                       int rotate) {
    PdfPageContent content;
    content.media_box = std::move(media);
    content.crop_box = std::move(crop);
    content.rotate = rotate;
    content.runs = {{150, 200, 12, "13812345678"}};
    return content;
  };
  const std::vector<float> a4 = {0, 0, 595, 842};
  const std::vector<float> crop = {100, 100, 400, 300};
  // Digits: baseline at y = 200 from x = 150, about 67 points wide and 9 high.
  const Case cases[] = {
      {"upright", page(a4, std::nullopt, 0), {595, 842}, 150},
      {"quarter turn", page(a4, std::nullopt, 90), {842, 595}, 197},
      {"half turn", page(a4, std::nullopt, 180), {595, 842}, 372},
      {"three quarter turns", page(a4, std::nullopt, 270), {842, 595}, 631},
      {"cropped", page(a4, crop, 0), {300, 200}, 50},
      {"cropped and turned", page(a4, crop, 90), {200, 300}, 97},
      {"shifted media box", page({50, 50, 645, 892}, std::nullopt, 0), {595, 842}, 100},
  };
  for (const Case& c : cases) {
    const std::string bytes = hand_pdf({c.page});
    Result<PdfChars> raw = extract_pdf_chars(bytes);
    ASSERT_TRUE(raw) << c.name << ": " << raw.error().display();
    ASSERT_EQ(raw->page_sizes.size(), 1u) << c.name;
    EXPECT_NEAR(raw->page_sizes[0].width, c.size.width, 0.01) << c.name;
    EXPECT_NEAR(raw->page_sizes[0].height, c.size.height, 0.01) << c.name;
    // Upright, the digits merge into one box; on a turned page they do not run left to right, and
    // the boxes are looked at together.
    const std::vector<CharBox> boxes =
        merge_char_boxes(raw->chars, {char_range(raw->text, "13812345678")});
    ASSERT_FALSE(boxes.empty()) << c.name;
    if (c.page.rotate == 0) {
      EXPECT_EQ(boxes.size(), 1u) << c.name;
    }
    CharBox box = boxes[0];
    for (const CharBox& b : boxes) {
      box = {0, std::min(box.x0, b.x0), std::min(box.y0, b.y0), std::max(box.x1, b.x1),
             std::max(box.y1, b.y1)};
    }
    EXPECT_NEAR(box.x0, c.x0_about, 3)
        << c.name << " box " << box.x0 << " " << box.y0 << " " << box.x1 << " " << box.y1;
    EXPECT_GE(box.x0, 0) << c.name;
    EXPECT_GE(box.y0, 0) << c.name;
    EXPECT_LE(box.x1, c.size.width) << c.name;
    EXPECT_LE(box.y1, c.size.height) << c.name;

    Result<RgbImage> image = render_pdf_page(bytes, 0, 2.0f);
    ASSERT_TRUE(image) << c.name << ": " << image.error().display();
    const auto [inside, outside] = dark_pixels(*image, box, 2.0f);
    EXPECT_GT(inside, 100u) << c.name;
    EXPECT_EQ(outside, 0u) << c.name;
  }
}

TEST(PdfLibrary, CharactersBeyondTheBasicPlaneAreOneCharacterWithOneBox) {
  TempFolder folder;
  // Two mathematical bold capitals, which the library hands over as surrogate pairs.
  const std::string bytes =
      testing_support::pango_pdf(folder.path(), "ABC\U0001D400\U0001D401XYZ\n", "DejaVu Sans 12");
  ASSERT_FALSE(bytes.empty()) << "pango-view made no PDF";
  Result<PdfChars> raw = extract_pdf_chars(bytes);
  ASSERT_TRUE(raw) << raw.error().display();
  EXPECT_EQ(trim_white(raw->text), "ABC\U0001D400\U0001D401XYZ");
  ASSERT_EQ(raw->chars.size(), utf8_length(raw->text));
  const TextRange bold = char_range(raw->text, "\U0001D400\U0001D401");
  ASSERT_EQ(bold.second - bold.first, 2u);
  for (std::size_t i = bold.first; i < bold.second; ++i) {
    ASSERT_TRUE(raw->chars[i].has_value()) << "character " << i;
    EXPECT_LT(raw->chars[i]->x0, raw->chars[i]->x1) << "character " << i;
  }
  EXPECT_LT(raw->chars[bold.first]->x1, raw->chars[bold.second - 1]->x1);
}

TEST(PdfLibrary, PagesAreSeparatedByTwoLineFeeds) {
  std::vector<PdfPageContent> pages(3);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    pages[i].runs = {{72, 720, 12, "Page" + std::to_string(i + 1)}};
  }
  pages[1].media_box = {0, 0, 300, 400};
  Result<PdfChars> raw = extract_pdf_chars(hand_pdf(pages));
  ASSERT_TRUE(raw) << raw.error().display();
  EXPECT_EQ(raw->text, "Page1\n\nPage2\n\nPage3");
  ASSERT_EQ(raw->chars.size(), utf8_length(raw->text));
  EXPECT_FALSE(raw->chars[5].has_value());
  EXPECT_FALSE(raw->chars[6].has_value());
  EXPECT_EQ(raw->chars[7]->page, 1u);
  EXPECT_EQ(raw->page_sizes, (std::vector<PageSize>{{595, 842}, {300, 400}, {595, 842}}));
}

TEST(PdfLibrary, OpeningFailuresSayWhatToDo) {
  TempFolder folder;
  const fs::path plain = folder.path() / "plain.pdf";
  const fs::path locked = folder.path() / "locked.pdf";
  testing_support::write_bytes(plain, hand_pdf({PdfPageContent{}}));
  ASSERT_TRUE(testing_support::run_tool("qpdf --encrypt secret owner 256 -- '" + plain.string() +
                                        "' '" + locked.string() + "'"));
  struct Case {
    std::string name;
    std::string bytes;
    std::string_view message;
  };
  const std::string good = hand_pdf({PdfPageContent{}});
  const Case cases[] = {
      {"with a password", testing_support::read_bytes(locked), pdf_messages::kEncrypted},
      {"truncated", good.substr(0, 40), pdf_messages::kCannotOpen},
      {"not a PDF", "hello", pdf_messages::kCannotOpen},
  };
  for (const Case& c : cases) {
    Result<PdfChars> raw = extract_pdf_chars(c.bytes);
    ASSERT_FALSE(raw) << c.name;
    EXPECT_EQ(raw.error().message, c.message) << c.name;
    Result<RgbImage> image = render_pdf_page(c.bytes, 0, 1.0f);
    ASSERT_FALSE(image) << c.name;
    EXPECT_EQ(image.error().message, c.message) << c.name;
  }
  EXPECT_EQ(pdf_messages::kEncrypted,
            "这个 PDF 加了密：请在 PDF 阅读器里取消密码，或「打印为 PDF」后再试");
}

TEST(PdfLibrary, RendersAtTheScaleAsked) {
  struct Case {
    std::vector<float> media_box;
    float scale;
    std::uint32_t width, height;
  };
  const Case cases[] = {
      {{0, 0, 595, 842}, 2.0f, 1190, 1684},
      {{0, 0, 595.276f, 841.89f}, 1.0f, 595, 842},
      {{0, 0, 100, 50}, 2.5f, 250, 125},
  };
  for (const Case& c : cases) {
    PdfPageContent page;
    page.media_box = c.media_box;
    Result<RgbImage> image = render_pdf_page(hand_pdf({page}), 0, c.scale);
    ASSERT_TRUE(image) << c.media_box[2] << " at " << c.scale << ": " << image.error().display();
    EXPECT_EQ(image->width, c.width) << c.media_box[2] << " at " << c.scale;
    EXPECT_EQ(image->height, c.height) << c.media_box[2] << " at " << c.scale;
    EXPECT_EQ(image->pixels.size(), std::size_t{c.width} * c.height * 3);
    EXPECT_EQ(image->pixels[0], 255) << "the page is drawn on white";
  }
}

TEST(PdfLibrary, FormFieldsAreDrawn) {
  PdfPageContent page;
  page.field = testing_support::PdfFormField{{100, 600, 300, 630}, "13812345678"};
  Result<RgbImage> image = render_pdf_page(hand_pdf({page}), 0, 2.0f);
  ASSERT_TRUE(image) << image.error().display();
  // The field's value is drawn inside its rectangle (points 100..300, 212..242 from the top).
  const CharBox field{0, 100, 842 - 630, 300, 842 - 600};
  const auto [inside, outside] = dark_pixels(*image, field, 2.0f);
  EXPECT_GT(inside, 50u);
  EXPECT_EQ(outside, 0u);
}

TEST(PdfLibrary, ThreadsRenderingAtOnceAllSucceed) {
  PdfPageContent page;
  page.runs = {{72, 720, 12, "13812345678"}};
  const std::string bytes = hand_pdf({page, page, page});
  std::vector<std::thread> threads;
  std::atomic<int> rendered = 0;
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 5; ++i) {
        Result<RgbImage> image = render_pdf_page(bytes, (t + i) % 3, 1.0f);
        Result<PdfChars> chars = extract_pdf_chars(bytes);
        if (image && image->width == 595 && chars && chars->page_sizes.size() == 3) ++rendered;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(rendered.load(), 30);
}

TEST(PdfLibrary, PagesPastTheEndAndHugePagesAreRefused) {
  const std::string one_page = hand_pdf({PdfPageContent{}});
  Result<RgbImage> past = render_pdf_page(one_page, 1, 1.0f);
  ASSERT_FALSE(past);
  EXPECT_EQ(past.error().message, "没有第 2 页：这个 PDF 一共只有 1 页");
  Result<RgbImage> huge = render_pdf_page(one_page, 0, 100.0f);
  ASSERT_FALSE(huge);
  EXPECT_EQ(huge.error().message, "第 1 页渲染失败：页面太大，无法按这个尺寸显示");
}

TEST(PdfLibrary, BlackedOutCopyHasNoTextAndBlackBoxes) {
  TempFolder folder;
  PdfPageContent first;
  first.runs = {{150, 700, 12, "13812345678"}, {150, 600, 12, "Keep"}};
  PdfPageContent second;
  second.media_box = {0, 0, 300, 400};
  second.runs = {{20, 300, 12, "Second"}};
  const std::string bytes = hand_pdf({first, second});
  Result<PdfChars> raw = extract_pdf_chars(bytes);
  ASSERT_TRUE(raw) << raw.error().display();
  const std::vector<CharBox> boxes =
      merge_char_boxes(raw->chars, {char_range(raw->text, "13812345678")});
  ASSERT_EQ(boxes.size(), 1u);

  std::size_t hooked = 0;
  Result<std::string> copy =
      export_blacked_out_pdf(bytes, boxes, 2.0f, [&](RgbImage&) { ++hooked; });
  ASSERT_TRUE(copy) << copy.error().display();
  EXPECT_EQ(hooked, 2u);

  const fs::path out = folder.path() / "out.pdf";
  testing_support::write_bytes(out, *copy);
  const std::string info = testing_support::tool_output("pdfinfo '" + out.string() + "'");
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  const std::string text =
      testing_support::tool_output("pdftotext '" + out.string() + "' - 2>/dev/null");
  EXPECT_EQ(trim_white(text), "") << text;

  // The box is black on the copy; the page sizes are kept.
  Result<PdfChars> again = extract_pdf_chars(*copy);
  ASSERT_TRUE(again) << again.error().display();
  EXPECT_EQ(again->page_sizes, (std::vector<PageSize>{{595, 842}, {300, 400}}));
  Result<RgbImage> page = render_pdf_page(*copy, 0, 1.0f);
  ASSERT_TRUE(page) << page.error().display();
  const auto cx = static_cast<std::uint32_t>((boxes[0].x0 + boxes[0].x1) / 2);
  const auto cy = static_cast<std::uint32_t>((boxes[0].y0 + boxes[0].y1) / 2);
  for (std::uint32_t x = cx - 10; x < cx + 10; ++x) {
    EXPECT_TRUE(is_dark(*page, x, cy)) << "pixel " << x << "," << cy;
  }
}

// In a process of its own, so that the library is not loaded yet.
TEST(PdfLibraryDeathTest, MissingLibraryIsReportedWithItsFolderAndFoundOnceInPlace) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempFolder folder;
  const fs::path library = pdfium_development_folder() / kPdfiumFileName;
  ASSERT_TRUE(fs::exists(library)) << "scripts/setup puts the library in " << library;
  EXPECT_EXIT(
      {
        ::setenv("KOVRA_PDFIUM", folder.path().c_str(), 1);
        bool ok = pdfium_library_folder() == folder.path();
        Result<void> missing = pdfium_available();
        ok = ok && !missing && missing.error().message.starts_with("PDF 组件没有加载成功（") &&
             missing.error().message.ends_with("），请重新安装拓岚护卷（目录 " +
                                               folder.path().string() + "）");
        ok = ok && !extract_pdf_chars(hand_pdf({PdfPageContent{}}));
        fs::copy_file(library, folder.path() / kPdfiumFileName);
        ok = ok && pdfium_available().has_value();
        // The first stored folder stays; the environment is no longer asked.
        set_pdfium_folder("/first");
        set_pdfium_folder("/second");
        ok = ok && pdfium_library_folder() == fs::path("/first");
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kovra
