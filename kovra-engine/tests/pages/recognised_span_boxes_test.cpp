/*
 * Checks the way from a range of text characters to boxes on recognised pages, using a two-page
 * document whose line positions are known. Ranges go through span_boxes_for_ranges, while
 * ocr_range_box is also called directly with runs that name no existing line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kovra/page_views.h"
#include "pages/recognised_document.h"

namespace kovra {
namespace {

using testing_support::char_index;
using testing_support::cjk_line;
using testing_support::recognised_document;

// Two pages of 1000 × 800 pixels; the first holds two lines that run on into one sentence.
Document two_pages() {
  return recognised_document(
      FileKind::Pdf,
      {{1000,
        800,
        {cjk_line("联系人张三电话", 100, 100, 40, 40), cjk_line("号码一二三。", 100, 160, 40, 40)}},
       {1000, 800, {cjk_line("第二页的地址", 100, 300, 50, 40)}}});
}

// Takes pixels and divides by 1000 and 800, so it fits pages of that size alone, as both in
// two_pages are.
PageBox fraction(std::uint64_t page, float x0, float y0, float x1, float y1) {
  return {page, {x0 / 1000.0f, y0 / 800.0f, x1 / 1000.0f, y1 / 800.0f}};
}

TEST(RecognisedSpanBoxes, RunsOfRecognisedCharactersBecomeBoxesOfTheirLine) {
  const Document doc = two_pages();
  // The cases rest on this exact text: the first page's lines join without a line feed, so
  // characters 0 to 6 are its first line, 7 to 12 its second, 13 is the line feed and 14 starts
  // the second page.
  ASSERT_EQ(doc.text, "联系人张三电话号码一二三。\n第二页的地址\n");
  struct Case {
    std::string name;
    std::uint64_t start, end;
    std::vector<PageBox> expected;
  };
  const std::uint64_t zhang = char_index(doc.text, "张三");
  const std::uint64_t phone = char_index(doc.text, "电话");
  const std::uint64_t address = char_index(doc.text, "地址");
  const std::uint64_t feed = char_index(doc.text, "\n");
  const Case cases[] = {
      // Centres 40 apart: each box reaches halfway to the neighbouring centres.
      {"two characters inside a line", zhang, zhang + 2, {fraction(0, 220, 100, 300, 140)}},
      {"the first character of a line starts at the line", 0, 1, {fraction(0, 100, 100, 140, 140)}},
      {"across the line break: one box per line",
       phone,
       phone + 4,
       {fraction(0, 300, 100, 380, 140), fraction(0, 100, 160, 180, 200)}},
      {"on the second page", address, address + 2, {fraction(1, 300, 300, 400, 340)}},
      {"the inserted line feed alone", feed, feed + 1, {}},
      {"the line feed between two pages' characters",
       feed - 1,
       feed + 2,
       {fraction(0, 300, 160, 340, 200), fraction(1, 100, 300, 150, 340)}},
      {"nothing", zhang, zhang, {}},
      {"past the end", address, 1000, {fraction(1, 300, 300, 400, 340)}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(span_boxes_for_ranges(doc, c.start, c.end), c.expected)
        << c.name << " [" << c.start << ", " << c.end << ")";
  }
}

TEST(RecognisedSpanBoxes, RunsNamingNoLineHaveNoBox) {
  const Document doc = two_pages();
  struct Case {
    std::string name;
    OcrRun run;
    bool placed;
  };
  // The document has two pages and the second has a single line, so the failing runs use the first
  // index past the end. They must give no box instead of reading beyond the vectors.
  const Case cases[] = {
      {"a line of the first page", {0, 1, 0, 2}, true},
      {"a page past the last", {2, 0, 0, 0}, false},
      {"a line past the last of its page", {1, 1, 0, 0}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ocr_range_box(*doc.ocr, c.run).has_value(), c.placed) << c.name;
  }
}

}  // namespace
}  // namespace kovra
