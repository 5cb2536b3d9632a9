/*
 * Puts BIFF records together in memory, reads them as a workbook and compares each sheet,
 * flattened to text by describe, with the expected lines. The globals precede the sheets and hold
 * what cells refer to by index, such as shared strings and cell formats, along with the date
 * system. Record-level cases hand the bare stream to read_xls97_workbook; read_xls97 is used where
 * the compound file around it matters. Failures are compared by their whole message, whose prefix
 * blames either the workbook or a named sheet. The last two tests call the date conversion and the
 * format check directly.
 */
#include "legacy/excel97_reader.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "legacy/biff_records.h"
#include "legacy/excel97_dates.h"
#include "legacy/excel97_messages.h"
#include "support/biff_bytes.h"

namespace kovra {
namespace {

using namespace testing_support;

// A sheet's rows, one line each: cells joined by "|", numbers as #value, empty cells as nothing.
std::string describe(const LegacySheet& sheet) {
  // Separators are written for empty cells too, so the text shows a row's exact length: a lone
  // value in column 2 reads "||x". A row without cells is a bare newline, and a sheet without rows
  // is the empty string.
  std::string out;
  for (const std::vector<LegacyCell>& row : sheet.rows) {
    for (std::size_t j = 0; j < row.size(); ++j) {
      if (j > 0) out += '|';
      // Dates, booleans and error values arrive as text and so carry no '#'. The mark is what
      // tells the number 1 from the text "1".
      if (const auto* text = std::get_if<CellText>(&row[j])) {
        out += text->text;
      } else if (const auto* number = std::get_if<CellNumber>(&row[j])) {
        char buffer[64];
        out += '#';
        // Fixed notation without a precision gives the shortest digits that read back as the same
        // double, and never an exponent: 1e12 becomes 1000000000000. The text must fit the 64-byte
        // buffer, so test values have to stay moderate.
        out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, number->value,
                                         std::chars_format::fixed)
                               .ptr);
      }
    }
    out += '\n';
  }
  return out;
}

std::string xf(std::uint16_t format) {
  // An XF record starts with the font index and the number format id. The remaining 16 bytes are
  // left at zero, since these tests only depend on the format id.
  return biff_record(0x00E0, u16le(0) + u16le(format) + std::string(16, '\0'));
}
std::string format_record(std::uint16_t id, std::u16string_view text) {
  return biff_record(0x041E, u16le(id) + biff_string(text));
}
// Cell formats 0 to 15 are plain; 16 shows dates (built-in 14), 17 a custom date format, 18 a
// custom time format, 19 a custom number format that only mentions days in quotes.
std::string format_globals() {
  std::string out = format_record(164, u"yyyy\"年\"m\"月\"d\"日\"") + format_record(165, u"hh:mm") +
                    format_record(166, u"0.00\" days\";[Red]0");
  // A cell names its format by the position of the XF record in the globals, so the order here is
  // what gives 16 to 19 their meaning. Adding or removing one before them would shift the indexes
  // used in the cases.
  for (int i = 0; i < 16; ++i) out += xf(0);
  return out + xf(14) + xf(164) + xf(165) + xf(166);
}
// An RK number holding a 30-bit integer.
std::uint32_t rk_integer(std::int32_t v) { return static_cast<std::uint32_t>(v) << 2 | 0x02; }

TEST(Excel97ReaderTest, CellsReadAsTheirTexts) {
  // Index 0 is 姓名, 1 is 张三丰 and 2 is the empty string; 3 is the first index past the table.
  const std::string shared = biff_sst(3, sst_item(u"姓名") + sst_item(u"张三丰") + sst_item(u""));
  struct Case {
    std::string name;
    std::string globals;
    // Only the records between the sheet's BOF and EOF, which biff_workbook adds around them.
    std::string records;
    std::string expected;
  };
  // An RK value keeps two flags in its low bits: 1 divides by 100 and 2 marks an integer, so 123
  // << 2 | 3 reads as 1.23. Without flags the 32 bits are the upper half of a double, as for 1.5.
  // A date format only decides that a number is a date, not how it is laid out: 0.75 under hh:mm
  // still shows its day, 1899-12-30 18:00. The 1904 system lies 1462 days later, so 43538 there is
  // the same day as 45000, 2023-03-15.
  const Case cases[] = {
      {"shared strings keep their places; C5 after four empty rows and two empty cells", shared,
       biff_label_sst(4, 2, 1) + biff_label_sst(5, 0, 0) + biff_label_sst(5, 1, 2),
       "\n\n\n\n||张三丰\n姓名|\n"},
      {"an index past the table leaves the cell empty", shared, biff_label_sst(0, 1, 3), ""},
      {"inline texts", "",
       biff_label(0, 0, u"王小明") +
           biff_record(0x00D6, cell_head(0, 1, 15) + biff_string(u"rich") + u16le(0)),
       "王小明|rich\n"},
      {"numbers: floating point, RK integer, RK hundredths, RK double, negative", "",
       biff_number(0, 0, 3.0) + biff_rk(0, 1, rk_integer(3)) + biff_rk(0, 2, 123u << 2 | 0x03) +
           biff_rk(0, 3, static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(1.5) >> 32)) +
           biff_rk(0, 4, rk_integer(-5)),
       "#3|#3|#1.23|#1.5|#-5\n"},
      {"several RK numbers in one record", "",
       biff_record(0x00BD, u16le(1) + u16le(1) + u16le(15) + u32le(rk_integer(7)) + u16le(15) +
                               u32le(rk_integer(8)) + u16le(2)),
       "\n|#7|#8\n"},
      {"booleans in capitals", "", biff_boolerr(0, 0, 1, false) + biff_boolerr(0, 1, 0, false),
       "TRUE|FALSE\n"},
      {"error values by kind", "",
       biff_boolerr(0, 0, 0x07, true) + biff_boolerr(0, 1, 0x2A, true) +
           biff_boolerr(0, 2, 0x1D, true) + biff_boolerr(0, 3, 0x00, true) +
           biff_boolerr(0, 4, 0x24, true) + biff_boolerr(0, 5, 0x17, true) +
           biff_boolerr(0, 6, 0x0F, true) + biff_boolerr(0, 7, 0x2B, true) +
           biff_boolerr(0, 8, 0x63, true),
       "Div0|NA|Name|Null|Num|Ref|Value|GettingData\n"},
      {"formula results: number, text from the next STRING, boolean, error, empty text", "",
       biff_formula(0, 0, f64le(25)) + biff_formula(0, 1, formula_special(0)) +
           biff_record(0x04BC, "shared formula") + biff_string_record(u"结果") +
           biff_formula(0, 2, formula_special(1, 1)) +
           biff_formula(0, 3, formula_special(2, 0x07)) + biff_formula(0, 4, formula_special(3)),
       "#25|结果|TRUE|Div0|\n"},
      {"a STRING record without a text formula before it is ignored", "",
       biff_string_record(u"stray") + biff_number(0, 0, 1), "#1\n"},
      {"dates under built-in and custom formats; other formats stay numbers", format_globals(),
       biff_number(0, 0, 45000, 16) + biff_number(0, 1, 45000.5, 17) + biff_number(0, 2, 0.75, 18) +
           biff_number(0, 3, 45000, 19) + biff_number(0, 4, 45000, 15) +
           biff_rk(0, 5, rk_integer(45000), 16) + biff_formula(0, 6, f64le(45000), 16),
       "2023-03-15|2023-03-15 12:00|1899-12-30 18:00|#45000|#45000|2023-03-15|2023-03-15\n"},
      {"the 1904 date system", format_globals() + biff_record(0x0022, u16le(1)),
       biff_number(0, 0, 0, 16) + biff_number(0, 1, 43538, 16), "1904-01-01|2023-03-15\n"},
      {"a date outside the years 1 to 9999 stays a number", format_globals(),
       biff_number(0, 0, 1e12, 16) + biff_number(0, 1, -1e7, 16), "#1000000000000|#-10000000\n"},
      {"a cell format the workbook does not define shows a number", format_globals(),
       biff_number(0, 0, 45000, 400), "#45000\n"},
      {"a later value in the same cell replaces the earlier", "",
       biff_number(0, 0, 1) + biff_label(0, 0, u"后"), "后\n"},
      {"cells of an embedded chart are not the sheet's", "",
       biff_number(0, 0, 1) + biff_bof(0x0020) + biff_number(0, 1, 2) + biff_eof() +
           biff_number(0, 2, 3),
       "#1||#3\n"},
      {"records after the sheet's end are not read", "",
       biff_number(0, 0, 1) + biff_eof() + biff_number(0, 1, 2), "#1\n"},
  };
  for (const Case& c : cases) {
    // Each case becomes a workbook with the single sheet S, so the globals and the records can be
    // varied independently.
    const Result<std::vector<LegacySheet>> sheets =
        read_xls97_workbook(biff_workbook(c.globals, {{"S", c.records}}));
    ASSERT_TRUE(sheets) << c.name << ": " << sheets.error().display();
    ASSERT_EQ(sheets->size(), 1u) << c.name;
    // A shared string that is empty still occupies its cell, which is why row 5 of the first case
    // ends in a separator. An index past the table creates no cell at all, so that sheet has no
    // rows.
    EXPECT_EQ(describe(sheets->front()), c.expected) << c.name;
  }
}

TEST(Excel97ReaderTest, AColumnPastXfdIsPlacedInXfd) {
  // Column indexes count from 0, so XFD is 16383. The three rows try that column itself, one
  // beyond it and the largest index a 16-bit field can hold.
  const Result<std::vector<LegacySheet>> sheets = read_xls97_workbook(biff_workbook(
      "", {{"S", biff_number(0, 16383, 1) + biff_number(1, 20000, 2) + biff_number(2, 65535, 3)}}));
  ASSERT_TRUE(sheets) << sheets.error().display();
  const std::vector<std::vector<LegacyCell>>& rows = sheets->front().rows;
  ASSERT_EQ(rows.size(), 3u);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // The row ends exactly at XFD. Placing the value at its stated column would make the row
    // longer, and dropping it would make the row shorter.
    ASSERT_EQ(rows[r].size(), kLastSheetColumn + 1) << r;
    // The values 1, 2 and 3 match the row numbers, so a value that landed in the wrong row is
    // noticed as well.
    EXPECT_EQ(std::get<CellNumber>(rows[r].back()).value, static_cast<double>(r + 1)) << r;
  }
}

TEST(Excel97ReaderTest, WorksheetsAreListedInWorkbookOrder) {
  const Result<std::vector<LegacySheet>> sheets =
      read_xls97_workbook(biff_workbook("", {{"First", biff_number(0, 0, 1)},
                                             {"Chart", "", /*type=*/2},
                                             {"Empty", ""},
                                             {"Last", biff_label(1, 0, u"x")}}));
  ASSERT_TRUE(sheets) << sheets.error().display();
  std::vector<std::string> names;
  for (const LegacySheet& s : *sheets) names.push_back(s.sheet_name + ":" + describe(s));
  // The chart sheet is left out, but a worksheet without cells stays in the list with no rows.
  // "Last" has its only cell in the second row, hence the empty line before x.
  EXPECT_EQ(names, (std::vector<std::string>{"First:#1\n", "Empty:", "Last:\nx\n"}));
}

// Shared strings split over CONTINUE records the ways the format allows.
TEST(Excel97ReaderTest, SharedStringsSplitByContinueReadWhole) {
  const std::u16string chinese = u"联系人张三丰";
  struct Case {
    std::string name;
    std::string records;  // the SST record and its CONTINUE records
    // Entry i is expected at index i of the shared string table.
    std::vector<std::string> expected;
  };
  // The flags byte after a string's length says 1 for UTF-16, 4 for phonetic data and 8 for
  // rich-text runs, so 0x0C announces the last two. When characters are split, the CONTINUE record
  // opens with a fresh flags byte that sets the width for the rest. Skipped data gets no such
  // byte: two runs of four bytes are split here as 5 + 3 bytes of 'r', followed directly by the
  // six phonetic bytes. A wrong count anywhere would garble the string that comes after.
  const Case cases[] = {
      {"compressed characters go on compressed after the repeated flags byte",
       biff_record(0x00FC, u32le(1) + u32le(1) + u16le(10) + '\0' + "conta") +
           biff_continue(std::string(1, '\0') + "ct ze"),
       {"contact ze"}},
      {"compressed characters go on as UTF-16",
       biff_record(0x00FC, u32le(1) + u32le(1) + u16le(5) + '\0' + "ab") +
           biff_continue("\x01" + biff_chars(u"张三丰", true)),
       {"ab张三丰"}},
      {"UTF-16 characters go on compressed",
       biff_record(0x00FC, u32le(1) + u32le(1) + u16le(4) + '\x01' + biff_chars(u"联系", true)) +
           biff_continue(std::string(1, '\0') + "ok"),
       {"联系ok"}},
      {"a string whose characters all start in the next record",
       biff_record(0x00FC, u32le(2) + u32le(2) + u16le(3) + '\0') +
           biff_continue(std::string(1, '\0') + "abc" + sst_item(u"next")),
       {"abc", "next"}},
      {"a string that starts a CONTINUE record has no extra flags byte",
       biff_record(0x00FC, u32le(2) + u32le(2) + sst_item(u"one")) +
           biff_continue(sst_item(chinese)),
       {"one", "联系人张三丰"}},
      {"rich-text runs and phonetic data are skipped, also across records",
       biff_record(0x00FC, u32le(2) + u32le(2) + u16le(2) + '\x0C' + u16le(2) + u32le(6) + "hi" +
                               std::string(5, 'r')) +
           biff_continue(std::string(3, 'r') + std::string(6, 'p') + sst_item(u"after")),
       {"hi", "after"}},
      {"a table with fewer strings than its count ends where its data ends",
       biff_sst(5, sst_item(u"only")),
       {"only"}},
  };
  for (const Case& c : cases) {
    std::string records;
    // One cell per expected string, in column 0 of row i, makes the sheet list the table in index
    // order. These are the sheet's records; the records in the case go into the globals.
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      records += biff_label_sst(static_cast<std::uint16_t>(i), 0, static_cast<std::uint32_t>(i));
    }
    const Result<std::vector<LegacySheet>> sheets =
        read_xls97_workbook(biff_workbook(c.records, {{"S", records}}));
    ASSERT_TRUE(sheets) << c.name << ": " << sheets.error().display();
    std::string expected;
    for (const std::string& s : c.expected) expected += s + "\n";
    EXPECT_EQ(describe(sheets->front()), expected) << c.name;
  }
}

TEST(Excel97ReaderTest, DamagedAndHostileWorkbooksFailWithTheirTexts) {
  // The two prefixes separate faults in the workbook's globals from faults met while reading sheet
  // S.
  const std::string workbook = "Excel 97-2003 文件读取失败：";
  const std::string sheet_s = "工作表 S 读取失败：";
  const std::string good = biff_workbook("", {{"S", biff_number(0, 0, 1)}});
  std::string into_globals = good;
  // With empty globals the BOUNDSHEET record comes straight after the BOF. Its first field, behind
  // the 4-byte record header, is the 32-bit stream position of the sheet's own BOF, and that is
  // the value these variants replace.
  set_u32(into_globals, biff_bof(5).size() + 4, 0);  // the sheet's records "start" at the BOF
  std::string past_end = good;
  set_u32(past_end, biff_bof(5).size() + 4, 1u << 30);
  std::string not_bof = good;
  // Counting back over the EOF and the NUMBER record from the end of the stream gives the start of
  // the NUMBER record: a valid position with a whole record, but not a BOF.
  set_u32(
      not_bof, biff_bof(5).size() + 4,
      static_cast<std::uint32_t>(good.size() - biff_eof().size() - biff_number(0, 0, 1).size()));
  // Rows of one value each far to the right: each costs its columns in empty cells.
  std::string wide_rows;
  // The 600 records take about 11 KB of stream, yet each row is filled up to column 16383, which
  // would make 600 × 16384 = 9830400 cells. The cap therefore has to count the empty cells too,
  // not just the values stored.
  for (std::uint16_t r = 0; r < 600; ++r) wide_rows += biff_number(r, 16383, 1);
  struct Case {
    std::string name;
    std::string stream;
    std::string message;
  };
  // The cuts are placed to hit one particular record. Keeping the BOF and 6 more bytes leaves the
  // BOUNDSHEET header and 2 bytes of its body. Dropping 6 bytes from the end removes the 4-byte
  // EOF and the last 2 bytes of the NUMBER record, so the fault is met while reading the sheet and
  // not the globals.
  const Case cases[] = {
      {"an empty stream", "", workbook + "不是 Excel 97-2003 格式的工作簿"},
      {"an Excel 95 workbook", biff_bof(5, 0x0500) + biff_eof(),
       workbook + "不是 Excel 97-2003 格式的工作簿"},
      {"a password", biff_bof(5) + biff_record(0x002F, std::string(54, '\0')) + biff_eof(),
       workbook + "工作簿设置了打开密码，请先在 Excel 里取消密码"},
      {"a record cut off in the globals", good.substr(0, biff_bof(5).size() + 6),
       workbook + "工作簿记录已损坏"},
      {"a record cut off in a sheet", good.substr(0, good.size() - 6),
       sheet_s + "工作簿记录已损坏"},
      {"a shared string longer than the table",
       biff_workbook(biff_sst(1, u16le(50) + '\0' + "short"), {}), workbook + "共享字符串表已损坏"},
      {"phonetic data longer than the table",
       biff_workbook(biff_sst(1, u16le(1) + '\x04' + u32le(0xFFFFFFFF) + "a"), {}),
       workbook + "共享字符串表已损坏"},
      {"a sheet whose records start inside the globals", into_globals,
       sheet_s + "工作表的位置不对"},
      {"a sheet whose records start past the stream", past_end, sheet_s + "工作表的位置不对"},
      {"a sheet whose records do not start with BOF", not_bof, sheet_s + "工作表的位置不对"},
      {"two sheets on the same records",
       [&] {
         std::string twice = biff_workbook("", {{"S", biff_number(0, 0, 1)}, {"T", ""}});
         // The second BOUNDSHEET follows the first (13 bytes, a one-letter name).
         const std::size_t second = biff_bof(5).size() + 13 + 4;
         // Copies the position of S into T, so both entries claim the same records. The expected
         // error names S, the first of the two.
         set_u32(twice, second, *biff_u32(twice, biff_bof(5).size() + 4));
         return twice;
       }(),
       sheet_s + "工作表的位置不对"},
      {"a cell record too short for its fields",
       biff_workbook("", {{"S", biff_record(0x0203, "ab")}}), sheet_s + "工作簿记录已损坏"},
      {"more cells than the cap", biff_workbook("", {{"S", wide_rows}}),
       sheet_s + "单元格太多，超出了读取上限"},
  };
  for (const Case& c : cases) {
    const Result<std::vector<LegacySheet>> sheets = read_xls97_workbook(c.stream);
    // One bad sheet fails the whole read; no partial list of sheets is returned.
    ASSERT_FALSE(sheets) << c.name;
    EXPECT_EQ(sheets.error().message, c.message) << c.name;
  }
}

TEST(Excel97ReaderTest, FilesThatAreNoWorkbooksFailWithTheirTexts) {
  const std::string workbook = "Excel 97-2003 文件读取失败：";
  struct Case {
    std::string name;
    std::string bytes;
    std::string message;
  };
  // A file whose only workbook stream is named Book is reported as the wrong format, not as
  // lacking a Workbook stream. The cut at 511 bytes is one short of a full compound file header,
  // so it counts as no compound file at all.
  const Case cases[] = {
      {"not a compound file", std::string(600, 'x'), workbook + "不是 Office 97-2003 文件"},
      {"a cut-off compound file", xls_bytes(biff_workbook("", {})).substr(0, 511),
       workbook + "不是 Office 97-2003 文件"},
      {"no Workbook stream",
       compound_bytes({.streams = {{"WordDocument", std::string(100, '\0')}}}).bytes,
       workbook + "文件里缺少 Workbook"},
      {"an Excel 95 Book stream",
       compound_bytes({.streams = {{"Book", biff_bof(5, 0x0500) + biff_eof()}}}).bytes,
       workbook + "不是 Excel 97-2003 格式的工作簿"},
  };
  for (const Case& c : cases) {
    const Result<std::vector<LegacySheet>> sheets = read_xls97(c.bytes);
    ASSERT_FALSE(sheets) << c.name;
    EXPECT_EQ(sheets.error().message, c.message) << c.name;
  }
  // The same route with a sound file, which shows that the failures above come from the bytes and
  // not from the way the test calls the reader.
  const Result<std::vector<LegacySheet>> read =
      read_xls97(xls_bytes(biff_workbook("", {{"S", biff_label(0, 0, u"ok")}})));
  ASSERT_TRUE(read) << read.error().display();
  EXPECT_EQ(describe(read->front()), "ok\n");
}

TEST(Excel97DatesTest, SerialNumbersReadAsDates) {
  struct Case {
    double serial;
    std::optional<std::string> expected;
  };
  // Day 0 is 1899-12-30 and days are counted on the real calendar, so 60 is 1900-02-28 and 61 is
  // 1900-03-01, with no 29 February between them. The time is rounded to whole seconds first and
  // shown only if something is left: 0.4 s gives the bare date, 0.6 s gives 00:00. Minutes are
  // then cut, not rounded, so 3599 s is 00:59. Outside the years 1 to 9999 there is no text, and
  // the reader keeps the number. 1e300 fits no integer type, so the range must be checked before
  // any conversion.
  const Case cases[] = {
      {0, "1899-12-30"},
      {1, "1899-12-31"},
      {60, "1900-02-28"},
      {61, "1900-03-01"},
      {45000, "2023-03-15"},
      {45000.5, "2023-03-15 12:00"},
      {45000 + 0.4 / 86400, "2023-03-15"},
      {45000 + 0.6 / 86400, "2023-03-15 00:00"},
      {45000 + 59.0 / 86400, "2023-03-15 00:00"},
      {45000 + 3599.0 / 86400, "2023-03-15 00:59"},
      {45000.9999999, "2023-03-15 24:00"},
      {-1, "1899-12-29"},
      {2958465, "9999-12-31"},
      {2958466, std::nullopt},
      {-693593, "0001-01-01"},
      {-693594, std::nullopt},
      {std::nan(""), "1899-12-30"},
      {1e300, std::nullopt},
      {-1e300, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(date_time_text(c.serial), c.expected) << c.serial;
  }
}

TEST(Excel97DatesTest, DateFormatsAreKnownByIdOrTokens) {
  struct Case {
    std::uint16_t id;
    // No value means that the workbook gives no format text for the id, which leaves only the id
    // to go by.
    std::optional<std::string_view> text;
    bool expected;
  };
  // A built-in date id wins over any text, as 14 with "0.00" shows. For other ids the text
  // decides, in either case: y, d, h or s marks a date, but not inside quotes or brackets or after
  // a backslash, an underscore or an asterisk. An m alone is not enough, so "[h]:mm" fails, its h
  // being in brackets, while "[h]:mm:ss" passes by its s. An unclosed quote hides everything after
  // it.
  const Case cases[] = {
      {14, std::nullopt, true},
      {22, std::nullopt, true},
      {45, std::nullopt, true},
      {47, std::nullopt, true},
      {13, std::nullopt, false},
      {23, std::nullopt, false},
      {48, std::nullopt, false},
      {164, std::nullopt, false},
      {14, "0.00", true},
      {164, "yyyy-mm-dd", true},
      {164, "YYYY\"年\"M\"月\"", true},
      {164, "h:mm", true},
      {164, "[h]:mm:ss", true},
      {164, "[h]:mm", false},
      {164, "mm:ss", true},
      {164, "General", false},
      {164, "0.00\" days\"", false},
      {164, "[Red]#,##0", false},
      {164, "[$-804]0.00", false},
      {164, "0\\d", false},
      {164, "#,##0_d", false},
      {164, "*d0", false},
      {164, "0.00E+00", false},
      {164, "mm", false},
      {164, "\"unclosed", false},
      {164, "@", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_date_format(c.id, c.text), c.expected) << c.id << " " << c.text.value_or("-");
  }
}

}  // namespace
}  // namespace kovra
