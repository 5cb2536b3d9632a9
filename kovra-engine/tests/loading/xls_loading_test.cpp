// Excel 97-2003 workbooks made at test time by python3-xlwt and by LibreOffice from the project's
// own workbook, loaded, desensitised, written as .xlsx and opened again by python3-openpyxl and
// LibreOffice; and the ways such a file can be broken.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "kovra/document_loading.h"
#include "kovra/document_writing.h"
#include "kovra/engine.h"
#include "kovra/files.h"
#include "kovra/text.h"
#include "office/run_program.h"
#include "support/biff_bytes.h"
#include "support/temp_folder.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;
using testing_support::biff_label;
using testing_support::biff_record;
using testing_support::biff_workbook;
using testing_support::find_program;
using testing_support::run_program;
using testing_support::TempFolder;
using testing_support::xls_bytes;

// The scripts that make and read the workbooks are found below this folder.
const fs::path kTests(KOVRA_ENGINE_TESTS_DIR);
// A full path, so that another python3 earlier in PATH, without the needed packages, is not picked
// up.
constexpr const char* kPython = "/usr/bin/python3";

// The first argument is the script and must be there, since the failure text names it. A failed
// run ends only this helper; the calling test goes on and then fails when it loads the missing
// file.
void run_python(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {kPython};
  argv.insert(argv.end(), args.begin(), args.end());
  const testing_support::ProgramRun run = run_program(argv);
  ASSERT_EQ(run.exit_code, 0) << args.front() << ": " << run.output;
}

// Converts `file` with LibreOffice headless (its own profile in `folder`) to `format` in
// `folder`/out; answers the converted file.
fs::path convert_with_libreoffice(const fs::path& folder, const fs::path& file,
                                  std::string_view format) {
  // The function returns a path, so it records failures with EXPECT and goes on with the bare
  // name, which lets the run itself report what is wrong.
  const std::optional<fs::path> soffice = find_program("soffice");
  EXPECT_TRUE(soffice) << "soffice not found: install libreoffice-calc-nogui (scripts/setup)";
  const testing_support::ProgramRun run = run_program(
      {soffice.value_or("soffice").string(),
       "-env:UserInstallation=file://" + (folder / "profile").string(), "--headless", "--norestore",
       "--convert-to", std::string(format), "--outdir", (folder / "out").string(), file.string()});
  // LibreOffice names its output after the input: 客户.xlsx converted to xls becomes out/客户.xls. The
  // format therefore has to be a plain extension, as it is used for both.
  fs::path out = folder / "out" / file.filename();
  out.replace_extension(format);
  EXPECT_TRUE(fs::exists(out)) << "LibreOffice did not convert " << file << ": " << run.output;
  return out;
}

// What python3-openpyxl reads from a workbook, one value a line.
std::string read_with_openpyxl(const fs::path& file) {
  // The reader is independent of the engine, so a mistake shared by its writing and its loading
  // would still show up here.
  const testing_support::ProgramRun run = run_program(
      {kPython, (kTests / "office" / "fixtures" / "read_office.py").string(), file.string()});
  EXPECT_EQ(run.exit_code, 0) << file << ": " << run.output;
  return run.output;
}

// Both date systems must give the same text. Day numbers in the 1904 system are 1,462 lower for
// the same date, so a loader that ignored the setting would put the dates about four years off.
TEST(XlsLoadingTest, WorkbookValuesReadAsTheirTexts) {
  TempFolder folder("kovra-xls");
  struct Case {
    std::string name;
    std::vector<std::string> script_args;  // after the output path
  };
  const Case cases[] = {{"1900 date system", {}}, {"1904 date system", {"1904"}}};
  for (const Case& c : cases) {
    // Both cases use the same path; the second run of the script replaces the first workbook.
    const fs::path xls = folder.path() / "客户.xls";
    std::vector<std::string> args = {(kTests / "legacy" / "fixtures" / "make_xls.py").string(),
                                     xls.string()};
    args.insert(args.end(), c.script_args.begin(), c.script_args.end());
    run_python(args);
    const Result<Document> doc = load_document_plain(xls);
    ASSERT_TRUE(doc) << c.name << ": " << doc.error().display();
    EXPECT_EQ(doc->kind, FileKind::Excel) << c.name;
    EXPECT_EQ(doc->converted_from, "xls") << c.name;
    // 1,500 times 7 characters are 10,500 and 400 times 34 are 13,600. Both exceed the 8,224 bytes
    // one record can hold, so the strings go on in further records and must be joined without
    // loss.
    std::string long_chinese;
    for (int i = 0; i < 1500; ++i) long_chinese += "联系人张三丰，";
    std::string long_latin;
    for (int i = 0; i < 400; ++i) long_latin += "contact zhangsanfeng@example.com; ";
    // The dates and the plain 45000 show that the cell's format decides: in the 1900 system 45000
    // is the day number of that very date. The lone cell in column E has four tabs before it, and
    // the blank rows above it leave no lines.
    const std::string expected =
        "姓名\t手机\t金额\n"
        "张三丰\t13812345678\t12.5\n"
        "王小明\t13912345678\t3\n"
        "1\t2\t-7\t0.25\t1000000\n"
        "TRUE\tFALSE\n"
        "Null\tDiv0\tValue\tRef\tName\tNum\tNA\n"
        "2023-03-15\t2023-03-15 12:00\t45000\n"
        "\t\t\t\tE10 单独一格\n\n" +
        long_chinese + "\n" + long_latin + "\n尾\n\n\n隐藏的身份证号 110105194912310021\n\n";
    EXPECT_EQ(doc->text, expected) << c.name;
  }
}

// The project's own workbook, saved as .xls by LibreOffice, taken the user's whole road.
TEST(XlsLoadingTest, ConvertedWorkbookIsDesensitisedAndReopened) {
  // The steps build on each other: make, convert, load, detect, redact, save, reload, restore.
  // Each result is asserted before the next step uses it.
  TempFolder folder("kovra-xls-round-trip");
  const fs::path made = folder.path() / "客户.xlsx";
  run_python({(kTests / "office" / "fixtures" / "make_xlsx.py").string(), made.string()});
  const fs::path xls = convert_with_libreoffice(folder.path(), made, "xls");

  Result<Document> doc = load_document_plain(xls);
  ASSERT_TRUE(doc) << doc.error().display();
  EXPECT_EQ(doc->converted_from, "xls");
  Engine engine = engine_new();
  Result<std::vector<Span>> spans = detect_spans(engine, doc->text, false);
  ASSERT_TRUE(spans) << spans.error().display();
  // Spans count characters, so the texts are cut out through an index rather than by byte offsets.
  const TextIndex index = index_text(doc->text);
  // A set, because the same name or number can be detected in several cells.
  std::set<std::string> found;
  for (const Span& s : *spans) found.insert(text_slice(index, s.start, s.end));
  for (const std::string item : {"张三丰", "13812345678", "zhangsanfeng@example.com",
                                 "110105194912310021", "王小明", "13912345678"}) {
    EXPECT_TRUE(found.contains(item)) << item << " not detected in:\n" << doc->text;
  }

  // The same session must serve redaction and restoring: it is what links placeholders such as
  // [人名1] to the texts they replaced.
  MaskSession session;
  Result<RedactedDocument> redacted = redact_document(*doc, *spans, session);
  ASSERT_TRUE(redacted) << redacted.error().display();
  const fs::path copy = folder.path() / "客户（脱敏）.xlsx";
  ASSERT_TRUE(save_document_copy(xls, copy, redacted->bytes));

  const std::string reread = read_with_openpyxl(copy);
  EXPECT_NE(reread.find("[人名1]"), std::string::npos) << reread;
  EXPECT_NE(reread.find("[手机号1]"), std::string::npos) << reread;
  // The sheets keep their names.
  EXPECT_NE(reread.find("\n回访\n"), std::string::npos) << reread;
  // Goes through everything that was detected, not just the six items listed above.
  for (const std::string& item : found) {
    EXPECT_EQ(reread.find(item), std::string::npos) << item << " in\n" << reread;
  }
  const Result<std::string> copy_bytes = read_file(copy, kMaxDocumentFileBytes);
  ASSERT_TRUE(copy_bytes);
  Result<Document> copy_doc = load_document_plain(copy);
  ASSERT_TRUE(copy_doc) << copy_doc.error().display();
  // The text reported by the redaction must be what the saved file really holds.
  EXPECT_EQ(copy_doc->text, redacted->text);

  // Restoring the copy gives the workbook's text back.
  Result<RestoredDocument> restored = restore_document(*copy_doc, session);
  ASSERT_TRUE(restored) << restored.error().display();
  const fs::path back = folder.path() / "客户（还原）.xlsx";
  ASSERT_TRUE(save_document_copy(copy, back, restored->bytes));
  Result<Document> back_doc = load_document_plain(back);
  ASSERT_TRUE(back_doc) << back_doc.error().display();
  // Compared with the text loaded from the .xls file, so the whole way there and back must lose
  // nothing.
  EXPECT_EQ(back_doc->text, doc->text);

  // LibreOffice opens the desensitised copy.
  const fs::path pdf = convert_with_libreoffice(folder.path(), copy, "pdf");
  // file_size throws when the file is missing; the test for existence turns that into an ordinary
  // failure.
  EXPECT_GT(fs::exists(pdf) ? fs::file_size(pdf) : 0, 0u);
}

TEST(XlsLoadingTest, BrokenWorkbooksFailWithTheirTexts) {
  TempFolder folder("kovra-xls-broken");
  // The smallest workbook that loads, one sheet S with one cell. Several cases below damage a copy
  // of it.
  const std::string good = xls_bytes(biff_workbook("", {{"S", biff_label(0, 0, u"ok")}}));
  // A workbook stream in regular sectors, which come last in the file: 1,000 numbers of 18 bytes.
  std::string numbers;
  // Together 18,000 bytes, well above the 4,096 below which a compound file keeps a stream in its
  // small sectors.
  for (std::uint16_t r = 0; r < 1000; ++r) numbers += testing_support::biff_number(r, 0, r);
  const std::string long_sheet = xls_bytes(biff_workbook("", {{"S", numbers}}));
  // The same workbook whose stream's sector chain points back to its first sector from its
  // second: the container reads the first two sectors again and again.
  testing_support::CompoundBytes looping = testing_support::compound_bytes(
      {.streams = {{"Workbook", biff_workbook("", {{"S", numbers}})}}});
  // A table entry holds the number of the sector that follows, so the entry of the second sector
  // now leads back to the first.
  testing_support::set_u32(looping.bytes, looping.fat_entry(looping.streams[0].start + 1),
                           looping.streams[0].start);
  struct Case {
    std::string name;
    std::string file_name;
    std::string bytes;
    std::string message;  // empty: loads
  };
  // The cuts are placed by the layout: 300 bytes end inside the 512-byte header, 1,024 keep the
  // header and one sector, and three sectors off the end hit the sheet's records. That last damage
  // is reported with the name of the sheet, as the rest of the workbook can still be read.
  const Case cases[] = {
      {"a workbook named .xlsx loads as converted from xlsx", "renamed.xlsx", good, ""},
      {"cut off inside the header", "cut.xls", good.substr(0, 300),
       "Excel 97-2003 文件读取失败：不是 Office 97-2003 文件"},
      {"cut off after the header", "cut-later.xls", good.substr(0, 1024),
       "Excel 97-2003 文件读取失败：文件目录已损坏"},
      {"cut off inside a sheet's records", "cut-sheet.xls",
       long_sheet.substr(0, long_sheet.size() - 512 * 3), "工作表 S 读取失败：工作簿记录已损坏"},
      {"a looping sector chain", "looping.xls", looping.bytes,
       "工作表 S 读取失败：工作簿记录已损坏"},
      {"a bad sector size", "header.xls",
       [&] {
         // Byte 30 holds the sector size as a power of two: 20 would mean sectors of 1 MiB, while
         // the format knows only 9 and 12, that is 512 and 4,096 bytes.
         std::string b = good;
         b[30] = 20;
         return b;
       }(),
       "Excel 97-2003 文件读取失败：文件头已损坏"},
      {"a password", "locked.xls",
       xls_bytes(testing_support::biff_bof(5) + biff_record(0x002F, std::string(54, '\0')) +
                 testing_support::biff_eof()),
       "Excel 97-2003 文件读取失败：工作簿设置了打开密码，请先在 Excel 里取消密码"},
      {"only chart sheets", "charts.xls", xls_bytes(biff_workbook("", {{"C", "", 2}})),
       "Excel 文件里没有工作表"},
  };
  for (const Case& c : cases) {
    const fs::path path = folder.path() / c.file_name;
    ASSERT_TRUE(write_file_atomically(path, c.bytes)) << c.name;
    const Result<Document> doc = load_document_plain(path);
    if (c.message.empty()) {
      // The content decides how the file is read, but converted_from follows the name, so the .xls
      // data in renamed.xlsx answers "xlsx".
      ASSERT_TRUE(doc) << c.name << ": " << doc.error().display();
      EXPECT_EQ(doc->text, "ok\n\n") << c.name;
      EXPECT_EQ(doc->converted_from, "xlsx") << c.name;
    } else {
      ASSERT_FALSE(doc) << c.name;
      EXPECT_EQ(doc.error().display(), c.message) << c.name;
    }
  }
}

}  // namespace
}  // namespace kovra
