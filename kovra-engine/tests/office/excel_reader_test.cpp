/*
 * Checks how a workbook becomes plain text plus segments that tie stretches of that text back to
 * cell elements in the sheet XML. Small helpers wrap rows and shared strings into an in-memory
 * archive, which goes through the same reader entry point as the other Office kinds. Cells are
 * separated by tabs, rows end in a line feed, and each sheet adds one more. Later tests cover
 * sheet order, failure messages, number shortening, the parsing helpers and the limits on columns
 * and text size.
 */
#include "office/excel_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "office/messages.h"
#include "office/ooxml_reader.h"
#include "support/document_checks.h"
#include "support/zip_bytes.h"

namespace kovra {
namespace {

using testing_support::expect_segments_consistent;
using testing_support::zip_bytes;
using testing_support::ZipContent;

std::string sheet(const std::string& rows) {
  return R"(<?xml version="1.0" encoding="UTF-8"?><worksheet><sheetData>)" + rows +
         "</sheetData></worksheet>";
}

// The count attribute is 9 whatever is passed in, so a reader that trusted it instead of counting
// the items would fail the range test, which expects one range for each item.
std::string shared(const std::vector<std::string>& items) {
  std::string xml = R"(<sst count="9">)";
  for (const std::string& item : items) xml += item;
  return xml + "</sst>";
}

// The entry order matters to the callers. Index 2 is the shared strings part when `strings` is
// given and the sheet otherwise, and the tests look up `parts.at(2)` on that basis.
Result<Document> read_book(const std::string& sheet_xml,
                           std::optional<std::string> strings = std::nullopt) {
  std::vector<ZipContent> entries = {{"[Content_Types].xml", "<Types/>"},
                                     {"xl/workbook.xml", "<workbook/>"}};
  if (strings) entries.push_back({"xl/sharedStrings.xml", *strings});
  entries.push_back({"xl/worksheets/sheet1.xml", sheet_xml});
  return read_ooxml(FileKind::Excel, zip_bytes(entries));
}

// What one segment should say about its cell. Positions count characters of the extracted text,
// not bytes: in "甲方\t\t5" the 5 is at 4, although the two Chinese characters take six bytes in
// UTF-8.
struct ExpectedCell {
  std::size_t char_start;
  std::size_t char_len;
  // Set only for cells that point into the shared strings; inline, formula and number cells leave
  // it empty.
  std::optional<std::size_t> shared_index;
  // Kept as written in the file, so "b1" stays lower case, and empty when the cell has no
  // reference.
  std::string reference;
  std::optional<std::string> style;
};

TEST(ExcelReaderTest, CellsRowsAndSegments) {
  // Three items, so indexes 0 to 2 are valid and the case with index 7 points beyond the table.
  const std::string table =
      shared({"<si><t>甲方</t></si>", "<si><t>b</t></si>", "<si><t>two</t></si>"});
  struct Case {
    std::string what;
    std::string rows;
    std::string text;
    // Cells that yield no text, such as booleans, errors, dates and bad indexes, leave their tabs
    // in the text but have no entry here.
    std::vector<ExpectedCell> cells;
  };
  // Gaps are filled from the references: a row starting at C1 gets two tabs first. A cell left of
  // its predecessor still gets one tab, so C1 then B1 gives "\t\tc\tb". Missing row numbers add no
  // lines, an empty row adds one, and a self-closing row adds none. In "1\n\n5\n\n" the second
  // line feed is the empty row and the last one ends the sheet. When a reference is repeated, the
  // last one counts.
  const Case cases[] = {
      {"shared string and a number two columns on",
       R"(<row r="1"><c r="A1" t="s" s="3"><v>0</v></c><c r="C1"><v>5</v></c></row>)",
       "甲方\t\t5\n\n",
       {{0, 2, 0, "A1", "3"}, {4, 1, std::nullopt, "C1", std::nullopt}}},
      {"row that starts in column C",
       R"(<row><c r="C1" t="str"><v>x</v></c></row>)",
       "\t\tx\n\n",
       {{2, 1, std::nullopt, "C1", std::nullopt}}},
      {"cells without references",
       R"(<row><c t="str"><v>a</v></c><c t="str"><v>b</v></c></row>)",
       "a\tb\n\n",
       {{0, 1, std::nullopt, "", std::nullopt}, {2, 1, std::nullopt, "", std::nullopt}}},
      {"a cell left of the previous one",
       R"(<row><c r="C1" t="str"><v>c</v></c><c r="B1" t="str"><v>b</v></c></row>)",
       "\t\tc\tb\n\n",
       {{2, 1, std::nullopt, "C1", std::nullopt}, {4, 1, std::nullopt, "B1", std::nullopt}}},
      {"formula cell: its cached value is text with a segment, so an item in it is rewritten",
       R"(<row><c r="A1"><f>1+2</f><v>3</v></c><c r="B1" t="str"><v>k</v></c></row>)",
       "3\tk\n\n",
       {{0, 1, std::nullopt, "A1", std::nullopt}, {2, 1, std::nullopt, "B1", std::nullopt}}},
      {"self-closing styled cell adds only its tab",
       R"(<row><c r="A1" t="str"><v>a</v></c><c r="B1" s="7"/><c r="C1" t="str"><v>c</v></c></row>)",
       "a\t\tc\n\n",
       {{0, 1, std::nullopt, "A1", std::nullopt}, {3, 1, std::nullopt, "C1", std::nullopt}}},
      {"booleans, errors and dates are empty",
       R"(<row><c r="A1" t="b"><v>1</v></c><c r="B1" t="e"><v>#DIV/0!</v></c>)"
       R"(<c r="C1" t="d"><v>2024-01-01</v></c></row>)",
       "\t\t\n\n",
       {}},
      {"index beyond the table, unreadable index, missing value",
       R"(<row><c r="A1" t="s"><v>7</v></c><c r="B1" t="s"><v>x1</v></c><c r="C1" t="s"/></row>)",
       "\t\t\n\n",
       {}},
      {"index with blanks and a plus",
       R"(<row><c r="A1" t="s"><v> 2 </v></c><c r="B1" t="s"><v>+1</v></c></row>)",
       "two\tb\n\n",
       {{0, 3, 2, "A1", std::nullopt}, {4, 1, 1, "B1", std::nullopt}}},
      {"inline string with a line break",
       R"(<row><c r="A1" t="inlineStr"><is><t>a&#10;b&amp;c</t></is></c></row>)",
       "a b&c\n\n",
       {{0, 5, std::nullopt, "A1", std::nullopt}}},
      {"rows without rows between them, an empty row",
       R"(<row r="1"><c r="A1" t="str"><v>1</v></c></row><row r="2"></row>)"
       R"(<row r="5"><c r="A5" t="str"><v>5</v></c></row>)",
       "1\n\n5\n\n",
       {{0, 1, std::nullopt, "A1", std::nullopt}, {3, 1, std::nullopt, "A5", std::nullopt}}},
      {"self-closing row runs on into the next",
       R"(<row r="1" ht="20"/><row r="2"><c r="A2" t="str"><v>x</v></c></row>)",
       "x\n\n",
       {{0, 1, std::nullopt, "A2", std::nullopt}}},
      {"attributes repeated and lower-case letters",
       R"(<row><c r="a1" r="b1" t="n" t="str"><v>v</v></c></row>)",
       "\tv\n\n",
       {{1, 1, std::nullopt, "b1", std::nullopt}}},
      {"an element whose name only starts with c is no cell",
       R"(<row><col r="B1"/><c r="A1" t="str"><v>a</v></c></row>)",
       "a\n\n",
       {{0, 1, std::nullopt, "A1", std::nullopt}}},
  };
  for (const Case& c : cases) {
    // All cases get the same table, so those without shared cells also show that its presence
    // changes nothing for them.
    const Result<Document> doc = read_book(sheet(c.rows), table);
    ASSERT_TRUE(doc) << c.what << ": " << doc.error().display();
    EXPECT_EQ(doc->text, c.text) << c.what;
    // Stops the test on a wrong count, because the loop below indexes both lists with the same
    // `i`.
    ASSERT_EQ(doc->segments.size(), c.cells.size()) << c.what;
    for (std::size_t i = 0; i < c.cells.size(); ++i) {
      const Segment& s = doc->segments[i];
      // Must hold before the arrow accesses below; segments from Word text carry no cell.
      ASSERT_TRUE(s.cell) << c.what;
      EXPECT_EQ(s.char_start, c.cells[i].char_start) << c.what << " cell " << i;
      EXPECT_EQ(s.char_len, c.cells[i].char_len) << c.what << " cell " << i;
      EXPECT_EQ(s.cell->shared_index, c.cells[i].shared_index) << c.what << " cell " << i;
      EXPECT_EQ(s.cell->reference, c.cells[i].reference) << c.what << " cell " << i;
      EXPECT_EQ(s.cell->style, c.cells[i].style) << c.what << " cell " << i;
    }
    expect_segments_consistent(*doc, c.what);
  }
}

// A cell's byte range runs from the opening "<c" to the end of "</c>", whereas a Word segment
// names only the raw text inside its element. Code that writes back through a segment has to know
// which of the two it holds.
TEST(ExcelReaderTest, CellSegmentCoversTheWholeElement) {
  const std::string rows =
      R"(<row r="1"><c r="A1" t="str"><v>a</v></c><c r="B1" t="inlineStr" s="2"><is><t>b</t></is></c></row>)";
  const std::string xml = sheet(rows);
  const Result<Document> doc = read_book(xml);
  ASSERT_TRUE(doc) << doc.error().display();
  ASSERT_EQ(doc->segments.size(), 2u);
  // No shared strings are passed, so the sheet is the third entry, at index 2.
  const std::string& part = doc->parts.at(2);
  EXPECT_EQ(part, xml);
  EXPECT_EQ(part.substr(doc->segments[0].start, doc->segments[0].end - doc->segments[0].start),
            R"(<c r="A1" t="str"><v>a</v></c>)");
  EXPECT_EQ(part.substr(doc->segments[1].start, doc->segments[1].end - doc->segments[1].start),
            R"(<c r="B1" t="inlineStr" s="2"><is><t>b</t></is></c>)");
}

TEST(ExcelReaderTest, SharedStringItemsAndTheirRanges) {
  // Each item tests one rule. "<si/>" still takes up index 1, rich text runs are joined, phonetic
  // readings are left out, and an item no cell uses still gets a range. Skipping the empty item
  // would shift every later index by one.
  const std::vector<std::string> items = {
      "<si><t>plain</t></si>",
      "<si/>",
      R"(<si><r><rPr><b/></rPr><t>rich </t></r><r><t xml:space="preserve">text</t></r></si>)",
      R"(<si><t>東京</t><rPh sb="0" eb="2"><t>トウキョウ</t></rPh><phoneticPr fontId="1"/></si>)",
      "<si><t>unused</t></si>",
  };
  const std::string xml = shared(items);
  const Result<Document> doc =
      read_book(sheet(R"(<row><c t="s"><v>0</v></c><c t="s"><v>1</v></c><c t="s"><v>2</v></c>)"
                      R"(<c t="s"><v>3</v></c></row>)"),
                xml);
  ASSERT_TRUE(doc) << doc.error().display();
  // The two tabs in a row come from index 1, whose item is empty.
  EXPECT_EQ(doc->text, "plain\t\trich text\t東京\n\n");
  ASSERT_TRUE(doc->shared_strings);
  // The field holds the position of the part in the archive, the same key that `parts` uses.
  EXPECT_EQ(*doc->shared_strings, 2u);
  EXPECT_EQ(doc->parts.at(2), xml);
  ASSERT_EQ(doc->shared_string_ranges.size(), items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const ByteRange r = doc->shared_string_ranges[i];
    // Ranges include the item's own tags, so cutting one out gives back the whole element byte for
    // byte.
    EXPECT_EQ(xml.substr(r.start, r.end - r.start), items[i]) << i;
  }
  expect_segments_consistent(*doc, "shared strings");
}

TEST(ExcelReaderTest, SheetsInNumberOrderAndWorkbookFailures) {
  const std::string one = sheet(R"(<row><c t="str"><v>s</v></c></row>)");
  // Puts a telling word in each sheet, so the text shows which parts were read and in what order.
  auto named = [](const std::string& text) {
    return sheet(R"(<row><c t="str"><v>)" + text + "</v></c></row>");
  };
  // Sheets sort by number, so 2 comes before 10 although "sheet10" sorts first as text. A name
  // without a number, a chart sheet and a sheet in a subfolder are all passed over.
  const Result<Document> doc =
      read_ooxml(FileKind::Excel, zip_bytes({{"xl/worksheets/sheet10.xml", named("ten")},
                                             {"xl/worksheets/sheet.xml", named("none")},
                                             {"xl/worksheets/sheet2.xml", named("two")},
                                             {"xl/chartsheets/sheet1.xml", named("chart")},
                                             {"xl/worksheets/sub/sheet1.xml", named("deep")}}));
  ASSERT_TRUE(doc) << doc.error().display();
  EXPECT_EQ(doc->text, "two\n\nten\n\n");

  struct Case {
    std::string what;
    std::vector<ZipContent> entries;
    std::string message;
  };
  // The second archive has two faults, a bad shared strings part and no worksheet at all. The
  // message must name the shared strings, which fixes the order of the checks.
  const Case cases[] = {
      {"no worksheet",
       {{"xl/workbook.xml", "<workbook/>"}},
       std::string(office_messages::kNoWorksheets)},
      {"shared strings not UTF-8 comes first",
       {{"xl/sharedStrings.xml", "<sst>\xC0</sst>"}},
       "xl/sharedStrings.xml 不是 UTF-8"},
      {"sheet not UTF-8",
       {{"xl/worksheets/sheet1.xml", "\xFF\xFE<"}},
       "xl/worksheets/sheet1.xml 不是 UTF-8"},
  };
  for (const Case& c : cases) {
    const Result<Document> failed = read_ooxml(FileKind::Excel, zip_bytes(c.entries));
    ASSERT_FALSE(failed) << c.what;
    EXPECT_EQ(failed.error().message, c.message) << c.what;
  }
}

// Covers the cached values of number cells. Trailing zeros go, as in "2.50" to "2.5", and so does
// floating-point noise, as in "0.30000000000000004" to "0.3".
TEST(ExcelReaderTest, NumbersAreShortenedOnlyWhereRoundingHelps) {
  struct Case {
    std::string value;
    std::string text;
  };
  // Text that is no plain decimal, such as "1.2.3", "abc." or "1E-3", comes back untouched. Where
  // a value is shortened, blanks around it and a leading plus disappear, but a minus stays, so
  // "-0.0" gives "-0". A tiny value can round away to "0".
  const Case cases[] = {
      {"0.30000000000000004", "0.3"},
      {"2.50", "2.5"},
      {"3.0", "3"},
      {"1.5", "1.5"},
      {"0.1", "0.1"},
      {"1E-3", "1E-3"},
      {"7", "7"},
      {"-2.50", "-2.5"},
      {" 2.50 ", "2.5"},
      {"1.2.3", "1.2.3"},
      {"abc.", "abc."},
      {"+2.50", "2.5"},
      {"123456789.12345678", "123456789.12345678"},
      {"0.000000000000001", "0"},
      {"100.00", "100"},
      {"", ""},
      {"-0.0", "-0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(excel_number_text(c.value), c.text) << c.value;
  }
}

// Calls the parsing helpers directly with edge values that would be awkward to reach through a
// whole workbook.
TEST(ExcelReaderTest, SmallHelpers) {
  EXPECT_EQ(leading_ascii_letters("AB12"), "AB");
  EXPECT_EQ(leading_ascii_letters("12"), "");
  EXPECT_EQ(leading_ascii_letters("xfd9"), "xfd");
  // Only ASCII letters count, so the leading Ä ends the scan at once and nothing is returned.
  EXPECT_EQ(leading_ascii_letters("ÄB1"), "");
  struct Column {
    std::string letters;
    std::size_t column;
  };
  // Columns are counted from zero in base 26 with A as 1: AA is 1 * 26 + 1 - 1 = 26, and XFD is 24
  // * 676 + 6 * 26 + 4 - 1 = 16383. Anything beyond is held at the last column, so a long run of
  // letters can't overflow.
  const Column columns[] = {{"A", 0},
                            {"a", 0},
                            {"Z", 25},
                            {"AA", 26},
                            {"AB", 27},
                            {"XFD", kLastColumn},
                            {"XFE", kLastColumn},
                            {"ZZZZZZZZZZZZZZZZ", kLastColumn}};
  for (const Column& c : columns) {
    EXPECT_EQ(column_from_letters(c.letters), c.column) << c.letters;
  }
  // Each break character becomes its own blank, so "\r\n" turns into two and the character count
  // stays the same. A raw tab or line feed would look like a cell or row separator in the text.
  EXPECT_EQ(flatten_cell_breaks("a\tb\nc\r\nd 中"), "a b c  d 中");
  // The largest 64-bit value is accepted and the next one is refused rather than wrapping round to
  // 0, which would point at a real item.
  EXPECT_EQ(shared_index_value("18446744073709551615"), 18446744073709551615u);
  EXPECT_EQ(shared_index_value("18446744073709551616"), std::nullopt);
  EXPECT_EQ(shared_index_value("++1"), std::nullopt);
  EXPECT_EQ(shared_index_value("-1"), std::nullopt);
  EXPECT_EQ(shared_index_value(" "), std::nullopt);
  EXPECT_EQ(shared_string_text(R"(<r><t>a</t></r><rPh><t>x</t></rPh><r><t>b&lt;</t></r>)"), "ab<");
  // The second argument is carried into the key unchanged, after the sheet number; a name without
  // a number gives no key.
  EXPECT_EQ(excel_sheet_order("xl/worksheets/sheet3.xml", 9), (SheetKey{3, 9}));
  EXPECT_EQ(excel_sheet_order("xl/worksheets/sheet.xml", 9), std::nullopt);
}

TEST(ExcelReaderTest, FarColumnsAreBoundedAndTextIsCapped) {
  // ZZZZZZ lies far beyond the last column, so the text gets exactly `kLastColumn` tabs instead of
  // hundreds of millions.
  const Result<Document> far =
      read_book(sheet(R"(<row><c r="ZZZZZZ1" t="str"><v>x</v></c></row>)"));
  ASSERT_TRUE(far) << far.error().display();
  EXPECT_EQ(far->text, std::string(kLastColumn, '\t') + "x\n\n");

  // Every row asks for a cell in the last column: 27 bytes of XML for 16,383 tabs.
  std::string rows;
  // A cell with no value still pads its row, so a small input can ask for a huge text.
  const std::string row = R"(<row><c r="XFD1"/></row>)";
  while (rows.size() < (kMaxSheetTextBytes / kLastColumn + 1) * row.size()) rows += row;
  // The row count is the limit divided by the tabs in one row, rounded down, plus one, so the tabs
  // alone pass the limit. The read must fail with a message and not return a cut text.
  const Result<Document> bomb = read_book(sheet(rows));
  ASSERT_FALSE(bomb);
  EXPECT_EQ(bomb.error().message, office_messages::kTextTooLarge);
}

}  // namespace
}  // namespace kovra
