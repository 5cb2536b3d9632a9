/*
 * Checks the builder that turns paragraphs and tables into a Word package, first as a list of
 * named entries and then as finished bytes. The helpers cut the body out of the third entry and
 * rebuild the expected run and cell markup, so the cases compare exact strings. Other tests pin
 * the entry order, the fixed start and end of the document part, and that equal input gives equal
 * output.
 */
#include "office/docx_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovra {
namespace {

// The content of w:body before the section properties.
std::string body_blocks(const std::vector<WordBlock>& blocks) {
  // The document part is read at index 2, so the cases rely on the order that
  // PackageHoldsThreeFixedEntries pins. A wrong count is reported without stopping, and `at`
  // throws if the package is too short.
  const std::vector<PackageEntry> package = docx_package(blocks);
  EXPECT_EQ(package.size(), 3u);
  const std::string& xml = package.at(2).part_bytes;
  // The 8 is the length of "<w:body>", so the slice starts just after the tag and ends before the
  // section properties.
  const std::size_t from = xml.find("<w:body>") + 8;
  return xml.substr(from, xml.find("<w:sectPr>") - from);
}

constexpr std::string_view kBreak = "<w:r><w:br/></w:r>";
std::string run(std::string_view text) {
  return "<w:r><w:t xml:space=\"preserve\">" + std::string(text) + "</w:t></w:r>";
}
// A cell holds one paragraph with one run even when its text is empty, which is how the padding
// cells of short rows look.
std::string cell(std::string_view text) { return "<w:tc><w:p>" + run(text) + "</w:p></w:tc>"; }

TEST(DocxBuilderTest, BlocksBecomeParagraphsRunsAndTables) {
  struct Case {
    std::string name;
    std::vector<WordBlock> blocks;
    std::string expected;
  };
  // Every expected table opens with this same text, which stops inside the grid so that each case
  // can add its own column widths.
  const std::string table_head =
      "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblBorders>"
      "<w:top w:val=\"single\" w:sz=\"4\"/><w:left w:val=\"single\" w:sz=\"4\"/>"
      "<w:bottom w:val=\"single\" w:sz=\"4\"/><w:right w:val=\"single\" w:sz=\"4\"/>"
      "<w:insideH w:val=\"single\" w:sz=\"4\"/><w:insideV w:val=\"single\" w:sz=\"4\"/>"
      "</w:tblBorders></w:tblPr><w:tblGrid>";
  // The widest row of the ragged table has 3 cells, and 9000 / 3 gives 3000 for each column.
  // Shorter rows are filled up with empty cells.
  const std::string grid3000 = "<w:gridCol w:w=\"3000\"/>";
  // A line feed splits a paragraph into runs with a break between them, so "a\n" ends in an empty
  // run. A carriage return is dropped. An empty paragraph follows each table, even one without
  // rows, which gets a single column of 9000.
  const Case cases[] = {
      {"no blocks", {}, ""},
      {"two lines",
       {WordParagraph{"第一行\n第二行"}},
       "<w:p>" + run("第一行") + std::string(kBreak) + run("第二行") + "</w:p>"},
      {"trailing line feed",
       {WordParagraph{"a\n"}},
       "<w:p>" + run("a") + std::string(kBreak) + run("") + "</w:p>"},
      {"empty paragraph", {WordParagraph{""}}, "<w:p>" + run("") + "</w:p>"},
      {"escaped",
       {WordParagraph{"A&B<\"C\"\r"}},
       "<w:p>" + run("A&amp;B&lt;&quot;C&quot;") + "</w:p>"},
      {"ragged table",
       {WordTable{{{"a", "b"}, {"c", "d", "e"}, {"f"}}}},
       table_head + grid3000 + grid3000 + grid3000 + "</w:tblGrid>" + "<w:tr>" + cell("a") +
           cell("b") + cell("") + "</w:tr><w:tr>" + cell("c") + cell("d") + cell("e") +
           "</w:tr><w:tr>" + cell("f") + cell("") + cell("") + "</w:tr></w:tbl><w:p/>"},
      {"table without rows",
       {WordTable{}},
       table_head + "<w:gridCol w:w=\"9000\"/></w:tblGrid></w:tbl><w:p/>"},
  };
  for (const Case& c : cases) EXPECT_EQ(body_blocks(c.blocks), c.expected) << c.name;
}

TEST(DocxBuilderTest, TablesWiderThanThePageGetZeroWidthColumns) {
  // One row of 9001 empty cells: 9000 / 9001 is 0 in whole numbers, and the width is not raised to
  // 1.
  const std::string body = body_blocks({WordTable{{std::vector<std::string>(9001)}}});
  EXPECT_NE(body.find("<w:gridCol w:w=\"0\"/>"), std::string::npos);
  EXPECT_EQ(body.find("<w:gridCol w:w=\"1\"/>"), std::string::npos);
}

TEST(DocxBuilderTest, PackageHoldsThreeFixedEntries) {
  const std::vector<PackageEntry> package = docx_package({WordParagraph{"x"}});
  ASSERT_EQ(package.size(), 3u);
  EXPECT_EQ(package[0].part_path, "[Content_Types].xml");
  EXPECT_EQ(package[1].part_path, "_rels/.rels");
  EXPECT_EQ(package[2].part_path, "word/document.xml");
  EXPECT_NE(package[0].part_bytes.find(
                R"(<Override PartName="/word/document.xml" ContentType="application/)"
                R"(vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"),
            std::string::npos);
  const std::string& document = package[2].part_bytes;
  EXPECT_TRUE(document.starts_with(
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document )"
      R"(xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)"));
  EXPECT_TRUE(document.ends_with(
      R"(<w:sectPr><w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1440" w:right="1800" )"
      R"(w:bottom="1440" w:left="1800" w:header="851" w:footer="992" w:gutter="0"/>)"
      R"(</w:sectPr></w:body></w:document>)"));
}

TEST(DocxBuilderTest, SameBlocksGiveSameBytes) {
  // Both block types are used, so a value that changes from call to call in either path can break
  // the equality.
  const std::vector<WordBlock> blocks = {WordParagraph{"甲"}, WordTable{{{"乙", "丙"}}}};
  const Result<std::string> first = build_docx(blocks);
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, build_docx(blocks).value());
}

}  // namespace
}  // namespace kovra
