/*
 * Checks the spreadsheet writer by comparing generated XML text with exact expected strings,
 * without opening a workbook in a reader. Most tests build a package through package_of and then
 * look at one part: sheet_data cuts the cells out of the first worksheet, while the naming test
 * searches the workbook part for its sheet list. Column letters and number text are also tested
 * directly, since cell references and values depend on them. Positions in the package matter,
 * because sheet_data takes entry 0 as the first worksheet.
 */
#include "office/xlsx_builder.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace kovra {
namespace {

std::vector<PackageEntry> package_of(const std::vector<LegacySheet>& sheets) {
  // A failed build is recorded by EXPECT_TRUE, since gtest's ASSERT macros cannot be used in a
  // function that returns a value. The caller then gets an empty package.
  Result<std::vector<PackageEntry>> package = xlsx_package(sheets);
  EXPECT_TRUE(package) << package.error().message;
  return package.value_or(std::vector<PackageEntry>{});
}

// What w:sheetData holds in the first worksheet.
std::string sheet_data(const std::vector<LegacySheet>& sheets) {
  // Using at(0) makes an empty package throw, which gtest reports as a failure, instead of reading
  // past the end.
  const std::string xml = package_of(sheets).at(0).part_bytes;
  // 11 is the length of "<sheetData>", so the slice starts just after the tag.
  const std::size_t from = xml.find("<sheetData>") + 11;
  return xml.substr(from, xml.find("</sheetData>") - from);
}

// The text goes in as given, so callers pass it already escaped, as the "escaping" case does.
std::string text_cell(std::string_view ref, std::string_view text) {
  return "<c r=\"" + std::string(ref) + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" +
         std::string(text) + "</t></is></c>";
}

TEST(XlsxBuilderTest, CellsKeepTheirPositions) {
  using Row = std::vector<LegacyCell>;
  struct Case {
    std::string name;
    std::vector<Row> rows;
    std::string expected;
  };
  // Rows and cells are placed by index, and empty ones leave a gap instead of an element: three
  // empty cells in the fifth row put the number at column index 3, hence D5. The escaping case
  // also expects the carriage return to vanish, not to become a reference.
  const Case cases[] = {
      {"number at D5 after four empty rows",
       {{}, {}, {}, {}, {CellEmpty{}, CellEmpty{}, CellEmpty{}, CellNumber{3}}},
       "<row r=\"5\"><c r=\"D5\"><v>3</v></c></row>"},
      {"text and number",
       {{CellText{"姓名"}, CellNumber{0.1}}},
       "<row r=\"1\">" + text_cell("A1", "姓名") + "<c r=\"B1\"><v>0.1</v></c></row>"},
      {"empty text written too",
       {{CellText{""}}},
       "<row r=\"1\">" + text_cell("A1", "") + "</row>"},
      {"escaping",
       {{CellText{"say \"hi\"\r & <go>"}}},
       "<row r=\"1\">" + text_cell("A1", "say &quot;hi&quot; &amp; &lt;go&gt;") + "</row>"},
      {"only empty cells",
       {{CellEmpty{}, CellEmpty{}}, {CellNumber{1}}},
       "<row r=\"2\"><c r=\"A2\"><v>1</v></c></row>"},
      {"no rows", {}, ""},
      {"a value the format cannot hold becomes text",
       {{CellNumber{std::numeric_limits<double>::infinity()}}},
       "<row r=\"1\">" + text_cell("A1", "inf") + "</row>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sheet_data({LegacySheet{"S", c.rows}}), c.expected) << c.name;
  }
}

TEST(XlsxBuilderTest, ColumnLettersAreBijectiveBase26) {
  // The values sit on both sides of each change in length. There are 26 + 26 × 26 = 702 names of
  // one or two letters, so index 701 is ZZ and 702 is AAA. XFD is the last column Excel allows.
  const std::pair<std::size_t, std::string> cases[] = {{0, "A"},     {25, "Z"},     {26, "AA"},
                                                       {51, "AZ"},   {52, "BA"},    {701, "ZZ"},
                                                       {702, "AAA"}, {16383, "XFD"}};
  for (const auto& [column, letters] : cases) EXPECT_EQ(column_letters(column), letters) << column;
}

TEST(XlsxBuilderTest, NumbersInShortestPlainForm) {
  // No exponent may appear, however large or small the value. 0.1 + 0.2 needs all 17 digits to
  // read back as the same double.
  const std::pair<double, std::string> cases[] = {{3.0, "3"},
                                                  {0.1, "0.1"},
                                                  {1e-7, "0.0000001"},
                                                  {-2.5, "-2.5"},
                                                  {0.1 + 0.2, "0.30000000000000004"},
                                                  {1e21, "1000000000000000000000"},
                                                  {0.0, "0"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(cell_number_text(value), text) << text;
}

TEST(XlsxBuilderTest, SheetNamesAreCleanedAndMadeUnique) {
  struct Case {
    std::vector<std::string> names;
    std::vector<std::string> expected;
  };
  // The limit of 31 counts characters, not bytes: the Chinese name has 32 characters of three
  // bytes each and loses only one. A name left empty by cleaning takes its position, so the second
  // sheet becomes Sheet2. A suffix must fit the limit too, so 31 y's are cut to 27 before the four
  // characters of " (2)".
  const Case cases[] = {
      {{"Q1/Q2 [final]"}, {"Q1Q2 final"}},
      {{std::string(40, 'x')}, {std::string(31, 'x')}},
      {{"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二"},
       {"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一"}},
      {{"a", "??", " "}, {"a", "Sheet2", "Sheet3"}},
      {{"\x01\x02"}, {"Sheet1"}},
      {{"R&D \"x\""}, {"R&amp;D &quot;x&quot;"}},
      // Two sheets may not share a name, without regard to case.
      {{"数据", "数据", "DATA", "data", "数据 (2)"},
       {"数据", "数据 (2)", "DATA", "data (2)", "数据 (2) (2)"}},
      {{std::string(31, 'y'), std::string(31, 'y')},
       {std::string(31, 'y'), std::string(27, 'y') + " (2)"}},
  };
  for (const Case& c : cases) {
    std::vector<LegacySheet> sheets;
    for (const std::string& name : c.names) sheets.push_back({name, {}});
    const std::vector<PackageEntry> package = package_of(sheets);
    // Points into an entry of package, which must therefore outlive it.
    const std::string* workbook = nullptr;
    for (const PackageEntry& e : package) {
      if (e.part_path == "xl/workbook.xml") workbook = &e.part_bytes;
    }
    ASSERT_NE(workbook, nullptr);
    std::string expected = "<sheets>";
    // Matching from the opening to the closing tag also catches extra or reordered sheets.
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      const std::string n = std::to_string(i + 1);
      expected +=
          "<sheet name=\"" + c.expected[i] + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
    }
    expected += "</sheets>";
    EXPECT_NE(workbook->find(expected), std::string::npos) << c.names[0] << "\n" << *workbook;
  }
}

TEST(XlsxBuilderTest, PackageListsSheetsThenFixedParts) {
  const std::vector<PackageEntry> package =
      package_of({LegacySheet{"一", {}}, LegacySheet{"二", {{CellText{"x"}}}}});
  const std::vector<std::string> expected = {
      "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml",  "[Content_Types].xml", "_rels/.rels",
      "xl/workbook.xml",          "xl/_rels/workbook.xml.rels"};
  ASSERT_EQ(package.size(), expected.size());
  for (std::size_t i = 0; i < package.size(); ++i) EXPECT_EQ(package[i].part_path, expected[i]);
  EXPECT_EQ(package[0].part_bytes,
            R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><worksheet )"
            R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
            R"(<sheetData></sheetData></worksheet>)");
  // The workbook part refers to its second sheet as rId2, so this relationship must lead to
  // sheet2.xml.
  EXPECT_NE(package[5].part_bytes.find(
                R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/)"
                R"(2006/relationships/worksheet" Target="worksheets/sheet2.xml"/>)"),
            std::string::npos);
}

TEST(XlsxBuilderTest, NoSheetsIsAnError) {
  const Result<std::string> built = build_xlsx({});
  ASSERT_FALSE(built);
  EXPECT_EQ(built.error().message, "Excel 文件里没有工作表");
}

}  // namespace
}  // namespace kovra
