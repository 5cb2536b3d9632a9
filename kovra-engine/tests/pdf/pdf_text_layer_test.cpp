#include "pdf/pdf_text_layer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kovra/text.h"
#include "pdf/pdf_render.h"

namespace kovra {
namespace {

// Raw characters: `counted` boxed Han characters, `unboxed` Han characters without a box, over
// `pages` pages.
PdfChars raw_chars(std::size_t counted, std::size_t unboxed, std::size_t pages) {
  PdfChars raw;
  for (std::size_t i = 0; i < counted + unboxed; ++i) {
    raw.text += "字";
    raw.chars.push_back(i < counted ? std::optional<CharBox>(CharBox{0, 0, 0, 1, 1})
                                    : std::nullopt);
  }
  raw.text += " ,";
  raw.chars.push_back(std::nullopt);
  raw.chars.push_back(CharBox{0, 0, 0, 1, 1});
  raw.page_sizes.assign(pages, PageSize{595, 842});
  return raw;
}

TEST(PdfTextLayer, UsableWithTwentyCharactersPerPageOrTwoHundredInAll) {
  struct Case {
    std::size_t counted, unboxed, pages;
    bool usable;
  };
  const Case cases[] = {
      {19, 0, 1, false},  {20, 0, 1, true}, {199, 0, 12, false}, {200, 0, 12, true},
      {200, 0, 15, true}, {20, 0, 0, true}, {10, 30, 1, false},  {0, 0, 1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(has_usable_text_layer(raw_chars(c.counted, c.unboxed, c.pages)), c.usable)
        << c.counted << " boxed, " << c.unboxed << " unboxed, " << c.pages << " pages";
  }
}

TEST(PdfTextLayer, TidiedCharactersKeepTheirBoxes) {
  PdfChars raw;
  raw.text = "合 同\n\n第 1 页\nAB";
  for (std::size_t i = 0; i < utf8_length(raw.text); ++i) {
    raw.chars.push_back(CharBox{0, static_cast<float>(i), 0, 1, 1});  // x0 names the character
  }
  raw.chars[1] = std::nullopt;  // the blank
  raw.page_sizes = {{595, 842}, {300, 400}};
  const PdfChars tidy = pdf_text_from_chars(raw);
  EXPECT_EQ(tidy.text, "合 同\nAB\n");
  ASSERT_EQ(tidy.chars.size(), utf8_length(tidy.text));
  const std::vector<std::optional<float>> expected_x0 = {0,  std::nullopt, 2, std::nullopt, 11,
                                                         12, std::nullopt};
  for (std::size_t i = 0; i < expected_x0.size(); ++i) {
    EXPECT_EQ(tidy.chars[i].has_value(), expected_x0[i].has_value()) << "character " << i;
    if (tidy.chars[i] && expected_x0[i]) {
      EXPECT_EQ(tidy.chars[i]->x0, *expected_x0[i]) << "character " << i;
    }
  }
  EXPECT_EQ(tidy.page_sizes, raw.page_sizes);
}

TEST(PdfTextLayer, MergesBoxesPerLineAndPage) {
  const auto box = [](std::uint64_t page, float x0, float y0, float x1, float y1) {
    return std::optional<CharBox>(CharBox{page, x0, y0, x1, y1});
  };
  // Characters 10 points high: a gap under 20 points joins, one over does not.
  const std::vector<std::optional<CharBox>> chars = {
      box(0, 10, 100, 18, 110),
      box(0, 18, 100, 26, 110),
      std::nullopt,
      box(0, 45, 101, 53, 111),
      box(0, 80, 100, 88, 110),
      box(0, 10, 120, 18, 130),
      box(1, 90, 100, 98, 110),
      std::nullopt,
  };
  struct Case {
    std::vector<TextRange> ranges;
    std::vector<CharBox> expected;
  };
  const Case cases[] = {
      {{{0, 4}}, {{0, 10, 100, 53, 111}}},
      {{{0, 5}}, {{0, 10, 100, 53, 111}, {0, 80, 100, 88, 110}}},
      {{{4, 6}}, {{0, 80, 100, 88, 110}, {0, 10, 120, 18, 130}}},
      {{{5, 7}}, {{0, 10, 120, 18, 130}, {1, 90, 100, 98, 110}}},
      {{{0, 2}, {2, 4}}, {{0, 10, 100, 26, 110}, {0, 45, 101, 53, 111}}},
      {{{2, 3}}, {}},
      {{{7, 8}}, {}},
      {{{6, 100}}, {{1, 90, 100, 98, 110}}},
      {{{3, 3}}, {}},
  };
  for (const Case& c : cases) {
    const std::vector<CharBox> merged = merge_char_boxes(chars, c.ranges);
    EXPECT_EQ(merged, c.expected) << "first range [" << c.ranges[0].first << ", "
                                  << c.ranges[0].second << ")";
  }
}

TEST(PdfTextLayer, PaintsPaddedBoxesInsideTheImage) {
  // A 100 x 50 point page drawn at 2 pixels per point.
  struct Case {
    CharBox rect;
    std::uint32_t left, top, right, bottom;  // the black pixels expected
  };
  const Case cases[] = {
      // 10 points high: pad 0.8 points.
      {{0, 10, 10, 20, 20}, 18, 18, 42, 42},
      // 5 points high: the minimum pad of 0.6 points.
      {{0, 10, 10, 20, 15}, 18, 18, 42, 32},
      // Touching the right and bottom edges: painted up to the last column and row.
      {{0, 90, 40, 100, 50}, 178, 78, 200, 100},
      // Another page: nothing.
      {{1, 10, 10, 20, 20}, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    RgbImage image{200, 100, std::vector<std::uint8_t>(200 * 100 * 3, 255)};
    paint_black_boxes(image, {100, 50}, 0, {c.rect});
    for (std::uint32_t y = 0; y < image.height; ++y) {
      for (std::uint32_t x = 0; x < image.width; ++x) {
        const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
        const std::uint8_t value = image.pixels[(std::size_t{y} * image.width + x) * 3];
        ASSERT_EQ(value, inside ? 0 : 255)
            << "pixel " << x << "," << y << " of box x0 " << c.rect.x0 << " y0 " << c.rect.y0
            << " page " << c.rect.page;
      }
    }
  }
}

}  // namespace
}  // namespace kovra
