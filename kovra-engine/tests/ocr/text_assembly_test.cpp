/*
 * Checks how recognised lines, each a text with its box, become the text of a page, and how
 * characters lead back to places on it. Lines are grouped into rows, ordered from the left and
 * joined with tabs, blanks or nothing; page-number rows are dropped, and the rest run on or end in
 * a line feed. A map beside the text names the input line and index of a character, from which its
 * box can be worked out.
 */
#include "ocr/text_assembly.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kovra/text.h"

namespace kovra {
namespace {

OcrLine line(std::string text, std::uint32_t x0, std::uint32_t y0, std::uint32_t x1,
             std::uint32_t y1, std::vector<float> char_xs = {}) {
  OcrLine l;
  l.text = std::move(text);
  l.char_xs = std::move(char_xs);
  l.x0 = x0;
  l.y0 = y0;
  l.x1 = x1;
  l.y1 = y1;
  return l;
}

// The text with every inserted character shown: tab as "<T>", blank as "<B>", line feed as "<N>".
std::string shown(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\t') {
      out += "<T>";
    } else if (c == ' ') {
      out += "<B>";
    } else if (c == '\n') {
      out += "<N>";
    } else {
      out += c;
    }
  }
  return out;
}

struct Case {
  std::string name;
  std::vector<OcrLine> lines;
  std::string expected;  // as `shown` writes it
};

void check_texts(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const AssembledText page = assemble_ocr_text(c.lines);
    EXPECT_EQ(shown(page.text), c.expected) << c.name;
    // Inserted tabs, blanks and line feeds have entries too, so the map and the text stay in step
    // by character, not by byte.
    EXPECT_EQ(page.map.size(), utf8_length(page.text)) << c.name;
  }
}

TEST(TextAssembly, LinesShareARowWhenTheirCentresAreCloseForTheirHeight) {
  // Centres must be closer than 0.45 times the greater height. In the taller case they are 14
  // apart, within the 18 of height 40 but not the 9 of height 20. In the last case 细 lies 49.5
  // below 高, exactly 0.45 × 110, and gets its own row; 后 is 49 away and joins 高, since even 0.5 is
  // too far from 细 with its height of 1.
  check_texts({
      {"centres 4 apart at height 20",
       {line("左", 0, 0, 100, 20), line("右", 200, 4, 300, 24)},
       "左<T>右<N>"},
      {"centres 10 apart at height 20",
       {line("左", 0, 0, 100, 20), line("右", 200, 10, 300, 30)},
       "左<N>右<N>"},
      {"centres 9 apart: not strictly closer than 0.45 of 20",
       {line("左", 0, 0, 100, 20), line("右", 200, 9, 300, 29)},
       "左<N>右<N>"},
      {"a taller line widens the band",
       {line("左", 0, 0, 100, 20), line("右", 200, 4, 300, 44)},
       "左<T>右<N>"},
      {"given bottom first, read top first",
       {line("下", 0, 100, 400, 120), line("上", 0, 0, 400, 20)},
       "上下<N>"},
      // The first line's row is before the last one: the thin line sorts after the line in the
      // row of its own and, too far from it, joins the older, taller row.
      {"a line joins the row before the last",
       {line("高", 0, 0, 100, 110), line("细", 200, 104, 300, 105), line("后", 400, 104, 500, 104)},
       "高<T>后<N>细<N>"},
  });
}

TEST(TextAssembly, RowsHoldingOnlyAPageNumberAreDropped) {
  for (const std::string number : {"第 3 页", "- 12 -", "Page 4 of 9", "第2页 共10页", " 3/9 "}) {
    const std::string kept(trim_white(number));
    // The whole row decides: a page number is dropped when alone in its row but kept beside
    // another box, and a page holding nothing else becomes empty, without even a line feed.
    check_texts({
        {number + " alone in its row",
         {line("正文内容。", 0, 0, 400, 20), line(number, 150, 100, 250, 120)},
         "正文内容。<N>"},
        {number + " next to another box",
         {line("正文内容。", 0, 0, 400, 20), line(number, 150, 100, 250, 120),
          line("附注", 300, 100, 350, 120)},
         "正文内容。<N>" + shown(kept) + "<T>附注<N>"},
        {number + " as the whole page", {line(number, 150, 100, 250, 120)}, ""},
    });
  }
  check_texts({{"a number with words is text",
                {line("正文内容。", 0, 0, 400, 20), line("第 3 页正文", 150, 100, 250, 120)},
                "正文内容。<N>第<B>3<B>页正文<N>"}});
}

TEST(TextAssembly, GapsWithinARowBecomeTabsBlanksOrNothing) {
  auto row = [](std::string a, std::string b, std::uint32_t gap) {
    return std::vector<OcrLine>{line(std::move(a), 0, 0, 100, 20),
                                line(std::move(b), 100 + gap, 0, 200 + gap, 20)};
  };
  // At this height a gap of 10 gives a tab, 5 a blank and 4 nothing. A gap of 3 still gives a
  // blank when an ASCII letter or digit touches it; a full-width digit does not count. A line of
  // blanks is empty once trimmed, yet the gap before it still leaves its blank.
  check_texts({
      {"10 apart at height 20", row("甲", "乙", 10), "甲<T>乙<N>"},
      {"5 apart", row("甲", "乙", 5), "甲<B>乙<N>"},
      {"4 apart", row("甲", "乙", 4), "甲乙<N>"},
      {"3 apart", row("甲", "乙", 3), "甲乙<N>"},
      {"3 apart after an ASCII letter", row("甲a", "乙", 3), "甲a<B>乙<N>"},
      {"3 apart before an ASCII digit", row("甲", "9号", 3), "甲<B>9号<N>"},
      {"3 apart before a full-width digit", row("甲", "９号", 3), "甲９号<N>"},
      {"overlapping boxes", {line("甲", 0, 0, 100, 20), line("乙", 90, 0, 200, 20)}, "甲乙<N>"},
      {"read from the left whatever the order given",
       {line("乙", 110, 0, 200, 20), line("甲", 0, 0, 100, 20)},
       "甲<T>乙<N>"},
      {"white space around a line is trimmed", row(" 甲 ", "\t乙", 3), "甲乙<N>"},
      {"a line of blanks only", row("甲", "   ", 5), "甲<B><N>"},
  });
}

TEST(TextAssembly, RowsRunOnUnlessAParagraphEnds) {
  // Most rows are 20 high and reach from 0 to 400. Ending at 300 is 100 short, more than three
  // heights, and closes the paragraph; ending at 340 is exactly 60 short and does not. Likewise a
  // start at 40 opens a paragraph and one at 20 does not. A row with a tab is kept apart from the
  // rows on both sides.
  check_texts({
      {"a sentence runs on",
       {line("今天天气", 0, 0, 400, 20), line("很好。", 0, 30, 400, 50)},
       "今天天气很好。<N>"},
      {"a colon ends the row",
       {line("申请人：", 0, 0, 400, 20), line("张三", 0, 30, 400, 50)},
       "申请人：<N>张三<N>"},
      {"an ASCII semicolon ends the row",
       {line("第一;", 0, 0, 400, 20), line("第二", 0, 30, 400, 50)},
       "第一;<N>第二<N>"},
      {"a short last line of a paragraph",
       {line("第一行正文", 0, 0, 400, 20), line("第二行结束", 0, 30, 300, 50),
        line("第三行", 0, 60, 400, 80)},
       "第一行正文第二行结束<N>第三行<N>"},
      {"short by exactly three heights runs on",
       {line("第一行正文", 0, 0, 400, 20), line("第二行结束", 0, 30, 340, 50),
        line("第三行", 0, 60, 400, 80)},
       "第一行正文第二行结束第三行<N>"},
      {"an indented first line",
       {line("上一段末尾", 0, 0, 400, 20), line("新段落开头", 40, 30, 400, 50),
        line("继续", 0, 60, 400, 80)},
       "上一段末尾<N>新段落开头继续<N>"},
      {"indented by exactly one height runs on",
       {line("上一段末尾", 0, 0, 400, 20), line("新段落开头", 20, 30, 400, 50),
        line("继续", 0, 60, 400, 80)},
       "上一段末尾新段落开头继续<N>"},
      {"a row with a tab and the row before it",
       {line("标题", 0, 0, 400, 20), line("甲", 0, 30, 100, 50), line("乙", 200, 30, 400, 50),
        line("结尾", 0, 60, 400, 80)},
       "标题<N>甲<T>乙<N>结尾<N>"},
      {"an empty row counts as a sentence end",
       {line("开头", 0, 0, 400, 20), line("  ", 0, 30, 400, 50), line("结尾", 0, 60, 400, 80)},
       "开头<N>结尾<N>"},
      {"no lines", {}, ""},
  });
}

TEST(TextAssembly, EveryRecognisedCharacterMapsToItsLineAndInsertedOnesToNone) {
  const std::vector<OcrLine> lines = {
      line("  Tel 138  ", 200, 30, 400, 50), line("姓名：", 0, 0, 100, 20),
      line("张三", 150, 0, 250, 20),         line("电话", 0, 30, 100, 50),
      line("第 2 页", 150, 200, 250, 220),
  };
  const AssembledText page = assemble_ocr_text(lines);
  EXPECT_EQ(shown(page.text), "姓名：<T>张三<N>电话<T>Tel<B>138<N>");
  const std::u32string chars = decode_utf8(page.text);
  ASSERT_EQ(page.map.size(), chars.size());
  for (std::size_t i = 0; i < chars.size(); ++i) {
    // Tabs and feeds here are all inserted, but a blank may be a line's own, and only its map
    // entry tells the two apart.
    if (chars[i] == U'\t' || chars[i] == U'\n' || (chars[i] == U' ' && !page.map[i])) {
      EXPECT_FALSE(page.map[i]) << "character " << i;
      continue;
    }
    ASSERT_TRUE(page.map[i]) << "character " << i;
    const LineChar at = *page.map[i];
    const std::u32string source = decode_utf8(lines[at.line].text);
    const std::u32string_view trimmed = trim_white(std::u32string_view(source));
    ASSERT_LT(at.index, trimmed.size()) << "character " << i;
    EXPECT_EQ(trimmed[at.index], chars[i]) << "character " << i;
  }
  // The blank inside "Tel 138" is the line's own.
  const std::size_t inner = chars.find(U"Tel 138") + 3;
  // Indices count within the trimmed line: T, e and l are 0 to 2, so the blank is 3, although it
  // is at 5 in the untrimmed text.
  EXPECT_EQ(page.map[inner], (LineChar{0, 3}));
}

TEST(TextAssembly, CharacterRangesBecomeBoxesWithinTheirLine) {
  struct BoxCase {
    std::string name;
    OcrLine line;
    std::size_t first, last;
    PixelBox expected;
  };
  // Both indices are included. Boundaries between centres are rounded outwards, so 17.1 ends one
  // box at 18 and starts the next at 17. A leading blank's position still sets the left edge: 4 +
  // 6 × 0.55 / 1.55 = 6.1. Without usable positions, 210 columns over a text width of 2.1 give 55,
  // 55 and 100, and each side is widened by 11 but kept inside the line: character 1 spans 55 to
  // 110 and becomes 44 to 121.
  const BoxCase cases[] = {
      {"two CJK centres: the midpoint", line("中文", 0, 5, 40, 25, {10, 30}), 0, 0, {0, 5, 20, 25}},
      {"the second of two CJK characters",
       line("中文", 0, 5, 40, 25, {10, 30}),
       1,
       1,
       {20, 5, 40, 25}},
      {"indices in either order", line("中文", 0, 5, 40, 25, {10, 30}), 1, 0, {0, 5, 40, 25}},
      // 10 + 20 × 0.55 / 1.55 = 17.1
      {"ASCII then CJK: 0.55 / 1.55 of the way",
       line("a中", 2, 5, 40, 25, {10, 30}),
       0,
       0,
       {2, 5, 18, 25}},
      {"CJK after ASCII", line("a中", 2, 5, 40, 25, {10, 30}), 1, 1, {17, 5, 40, 25}},
      // Leading white space has a position but no index: character 0 is the first CJK one.
      {"positions of leading blanks are skipped",
       line(" 中文", 0, 5, 40, 25, {4, 10, 30}),
       0,
       0,
       {6, 5, 20, 25}},
      // T = 2.1, D = 11.
      {"estimate, character 0", line("ab中", 0, 0, 210, 20), 0, 0, {0, 0, 66, 20}},
      {"estimate, character 1", line("ab中", 0, 0, 210, 20), 1, 1, {44, 0, 121, 20}},
      {"estimate, character 2", line("ab中", 0, 0, 210, 20), 2, 2, {99, 0, 210, 20}},
      {"estimate past the text", line("ab中", 0, 0, 210, 20), 5, 9, {199, 0, 210, 20}},
      {"positions not covering the range",
       line("ab中", 0, 0, 210, 20, {10, 20}),
       2,
       2,
       {99, 0, 210, 20}},
      {"an empty line: only the widening", line("", 10, 0, 50, 20), 0, 3, {10, 0, 21, 20}},
  };
  for (const BoxCase& c : cases) {
    EXPECT_EQ(line_char_range_box(c.line, c.first, c.last), c.expected)
        << c.name << " (" << c.line.text << ", " << c.first << ".." << c.last << ")";
  }
}

}  // namespace
}  // namespace kovra
