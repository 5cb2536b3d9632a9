#include "pdf/pdf_text_tidy.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kovra/text.h"

namespace kovra {
namespace {

struct Case {
  std::string input;
  std::string expected;
};

// A line long enough to set the typical width, ending in no sentence mark.
const std::string kLong = "本合同由甲乙双方在平等自愿的基础上签订并且共同遵守";

TEST(PdfTextTidy, TidiesLinesAsDescribed) {
  const Case cases[] = {
      // Page-number lines are dropped; an article heading stays.
      {"甲方签字。\n第 3 页\n乙方签字。\n", "甲方签字。\n乙方签字。\n"},
      {"甲方签字。\n- 12 -\n乙方签字。\n", "甲方签字。\n乙方签字。\n"},
      {"甲方签字。\n3 / 10\n乙方签字。\n", "甲方签字。\n乙方签字。\n"},
      {"甲方签字。\nPage 4 of 9\n乙方签字。\n", "甲方签字。\n乙方签字。\n"},
      {"甲方签字。\n第2页 共10页\n乙方签字。\n", "甲方签字。\n乙方签字。\n"},
      {"第三条 保密义务\n", "第三条 保密义务\n"},
      // Letter-spaced Chinese is closed up; two characters are not enough.
      {"合 同 条 款\n", "合同条款\n"},
      {"合 同\n", "合 同\n"},
      {"保 密 协 议 Tax  ID\n", "保密协议Tax ID\n"},
      // Lines of normal length are joined: directly after Chinese, with a blank between words.
      {kLong + "\n双方应当履行各自的义务不得擅自变更\n",
       kLong + "双方应当履行各自的义务不得擅自变更\n"},
      {"The agreement is made between the parties and\nshall remain in force.\n",
       "The agreement is made between the parties and shall remain in force.\n"},
      // A line feed stays after a sentence or a colon, before a list item or an appendix, after a
      // short line, around a label line and around a table row.
      {kLong + "。\n双方应当履行各自的义务\n", kLong + "。\n双方应当履行各自的义务\n"},
      {kLong + "：\n双方应当履行各自的义务\n", kLong + "：\n双方应当履行各自的义务\n"},
      {kLong + "\n1、付款方式\n", kLong + "\n1、付款方式\n"},
      {kLong + "\n（二）付款方式\n", kLong + "\n（二）付款方式\n"},
      {kLong + "\n第五条 付款方式\n", kLong + "\n第五条 付款方式\n"},
      {kLong + "\n● 付款方式\n", kLong + "\n● 付款方式\n"},
      {kLong + "\n附件一\n", kLong + "\n附件一\n"},
      {"短行\n" + kLong + "\n", "短行\n" + kLong + "\n"},
      {"姓名：张三\n" + kLong + "\n", "姓名：张三\n" + kLong + "\n"},
      {kLong + "\n姓名：张三\n", kLong + "\n姓名：张三\n"},
      {"项目  金额  备注说明文字内容很长很长\n下一行的内容也比较长比较长的内容\n",
       "项目  金额  备注说明文字内容很长很长\n下一行的内容也比较长比较长的内容\n"},
      // Below a width of 10 the typical width is 10, so these short lines keep their breaks.
      {"ab\ncd\n", "ab\ncd\n"},
      // Blank lines only give nothing; the empty lines between pages are dropped like any other.
      {" \n\t\n  \n", ""},
      {"第一页最后一行文字内容比较长一些\n\n\n第二页开头的文字内容",
       "第一页最后一行文字内容比较长一些第二页开头的文字内容\n"},
      // Leading and trailing white space goes; the result always ends with a line feed.
      {"  正文  ", "正文\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tidy_pdf_text(c.input).text, c.expected) << "input: " << c.input;
    EXPECT_EQ(tidy_plain_pdf_text(c.input), c.expected) << "plain input: " << c.input;
  }
}

TEST(PdfTextTidy, EveryCharacterKeepsItsSource) {
  struct SourceCase {
    std::string input;
    std::vector<std::optional<std::size_t>> expected;
  };
  const SourceCase cases[] = {
      {"合 同 条 款\n", {0, 2, 4, 6, std::nullopt}},
      {" a\n\nb", {1, std::nullopt, 4, std::nullopt}},
      {"第 1 页\nx", {6, std::nullopt}},
  };
  for (const SourceCase& c : cases) {
    const TidiedText t = tidy_pdf_text(c.input);
    EXPECT_EQ(t.sources, c.expected) << "input: " << c.input;
    EXPECT_EQ(t.sources.size(), utf8_length(t.text)) << "input: " << c.input;
  }
}

TEST(PdfTextTidy, PlainTextDropsOneCarriageReturnPerLine) {
  const Case cases[] = {
      {"甲方签字。\r\n乙方签字。\r\n", "甲方签字。\n乙方签字。\n"},
      {"第 3 页\r\n正文", "正文\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(tidy_plain_pdf_text(c.input), c.expected) << c.input;
}

TEST(PdfTextTidy, ColumnsAndWidths) {
  struct LineCase {
    std::u32string line;
    bool columnar;
    std::size_t width;
  };
  const LineCase cases[] = {
      {U"a  b", true, 4},
      {U"a\tb", true, 3},
      {U"姓 名 年 龄", true, 11},
      {U"one two three four", false, 18},
      {U"合同，（全角）", false, 14},
  };
  for (const LineCase& c : cases) {
    EXPECT_EQ(looks_columnar(c.line), c.columnar) << to_utf8(c.line);
    EXPECT_EQ(display_width(c.line), c.width) << to_utf8(c.line);
  }
}

}  // namespace
}  // namespace kovra
