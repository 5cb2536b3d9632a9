// Whole documents, made at test time by other programs (python3-docx, python3-openpyxl,
// LibreOffice) and by our own PowerPoint builder, taken the user's whole road: loaded, detected,
// desensitised, saved beside the source, opened again by those programs and by LibreOffice, and
// restored.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "kovra/document_loading.h"
#include "kovra/document_writing.h"
#include "kovra/engine.h"
#include "kovra/files.h"
#include "kovra/text.h"
#include "office/package_fixture.h"
#include "office/pptx_builder.h"
#include "office/run_program.h"
#include "office/xlsx_builder.h"
#include "office/xml_text.h"
#include "support/document_checks.h"
#include "support/temp_folder.h"

namespace kovra {
namespace {

using testing_support::find_program;
using testing_support::package_entries;
using testing_support::run_program;
using testing_support::TempFolder;

const std::filesystem::path kFixtures =
    std::filesystem::path(KOVRA_ENGINE_TESTS_DIR) / "office" / "fixtures";
constexpr const char* kPython = "/usr/bin/python3";

// LibreOffice, which the test command requires: a missing one fails the test, it never skips it.
std::filesystem::path soffice() {
  const std::optional<std::filesystem::path> found = find_program("soffice");
  if (!found) {
    ADD_FAILURE() << "soffice not found: install libreoffice-writer-nogui, "
                     "libreoffice-calc-nogui and libreoffice-impress-nogui (scripts/setup)";
  }
  return found.value_or("soffice");
}

// Runs LibreOffice headless with its own profile in `folder`, converting each file to `format`
// into `folder`/out in one run; answers the converted files' paths, each checked to be there.
std::vector<std::filesystem::path> convert_with_libreoffice(
    const std::filesystem::path& folder, const std::vector<std::filesystem::path>& files,
    std::string_view format) {
  const std::filesystem::path out = folder / "out";
  std::vector<std::string> argv = {
      soffice().string(), "-env:UserInstallation=file://" + (folder / "profile").string(),
      "--headless",       "--norestore",
      "--convert-to",     std::string(format),
      "--outdir",         out.string()};
  for (const std::filesystem::path& file : files) argv.push_back(file.string());
  const testing_support::ProgramRun run = run_program(argv);
  EXPECT_EQ(run.exit_code, 0) << run.output;
  std::vector<std::filesystem::path> converted;
  for (const std::filesystem::path& file : files) {
    std::filesystem::path result = out / file.filename();
    result.replace_extension(format);
    const bool written = std::filesystem::exists(result) && std::filesystem::file_size(result) > 0;
    EXPECT_TRUE(written) << "LibreOffice did not convert " << file << ": " << run.output;
    converted.push_back(result);
  }
  return converted;
}

void run_fixture_script(std::string_view script, const std::filesystem::path& out) {
  const testing_support::ProgramRun run =
      run_program({kPython, (kFixtures / script).string(), out.string()});
  ASSERT_EQ(run.exit_code, 0) << script << ": " << run.output;
}

// What python3-docx or python3-openpyxl read from a file (fails when it does not open).
std::string read_with_python(const std::filesystem::path& file) {
  const testing_support::ProgramRun run =
      run_program({kPython, (kFixtures / "read_office.py").string(), file.string()});
  EXPECT_EQ(run.exit_code, 0) << file << ": " << run.output;
  return run.output;
}

// The text of every entry of a package as the XML holds it, references decoded.
std::vector<PackageEntry> decoded_entries(const std::filesystem::path& file) {
  std::vector<PackageEntry> entries = package_entries(read_file(file).value_or(""));
  for (PackageEntry& e : entries) e.part_bytes = xml_unescape(utf8_repair(e.part_bytes));
  return entries;
}

struct Case {
  std::string name;
  std::string file_name;
  // Makes the source file in a folder.
  std::function<void(const std::filesystem::path& folder, const std::filesystem::path& out)> make;
  // Items detection must find, and which must then be gone from every entry of the copy.
  std::vector<std::string> items;
  // People named in the properties and comment authors: gone from those entries.
  std::vector<std::string> people;
  // Whether python3-docx or python3-openpyxl can read the format.
  bool python_reads = true;
};

bool is_people_entry(std::string_view name) {
  return name.starts_with("docProps/") || name.find("comment") != std::string_view::npos ||
         name.find("people") != std::string_view::npos;
}

TEST(RoundTripTest, DocumentsAreDesensitisedReopenedAndRestored) {
  const std::vector<std::string> contract_items = {
      "张三丰", "13812345678", "zhangsanfeng@example.com", "110105194912310021", "王小明"};
  const Case cases[] = {
      {"Word by python3-docx",
       "合同.docx",
       [](const std::filesystem::path&, const std::filesystem::path& out) {
         run_fixture_script("make_docx.py", out);
       },
       contract_items,
       {"李雷", "韩梅梅"}},
      {"Excel by python3-openpyxl (inline strings)",
       "客户.xlsx",
       [](const std::filesystem::path&, const std::filesystem::path& out) {
         run_fixture_script("make_xlsx.py", out);
       },
       contract_items,
       {"李雷", "韩梅梅"}},
      {"Excel saved again by LibreOffice (shared strings)",
       "名单.xlsx",
       [](const std::filesystem::path& folder, const std::filesystem::path& out) {
         const std::filesystem::path made = folder / "made" / out.filename();
         std::filesystem::create_directories(made.parent_path());
         run_fixture_script("make_xlsx.py", made);
         std::filesystem::rename(convert_with_libreoffice(folder, {made}, "xlsx").at(0), out);
       },
       contract_items,
       {"李雷", "韩梅梅"}},
      {"PowerPoint by our builder",
       "汇报.pptx",
       [](const std::filesystem::path&, const std::filesystem::path& out) {
         Result<std::string> bytes =
             build_pptx({{"客户沟通要点", "联系人：张三丰，手机13812345678"},
                         {"邮箱zhangsanfeng@example.com", "身份证号110105194912310021"},
                         {"乙方联系人：王小明"}});
         ASSERT_TRUE(bytes);
         ASSERT_TRUE(write_file_atomically(out, *bytes));
       },
       contract_items,
       {},
       /*python_reads=*/false},
  };
  TempFolder root("kovra-round-trip");
  std::vector<std::filesystem::path> written;  // opened by LibreOffice at the end, in one run
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const std::filesystem::path folder = root.path() / std::to_string(i);
    std::filesystem::create_directories(folder);
    const std::filesystem::path source = folder / c.file_name;
    c.make(folder, source);
    ASSERT_TRUE(std::filesystem::exists(source));

    // Load and detect, as the application does with an opened file.
    Result<Document> doc = load_document_plain(source);
    ASSERT_TRUE(doc) << doc.error().display();
    const auto [spans, found] = testing_support::expect_items_detected(doc->text, c.items);
    if (::testing::Test::HasFailure()) return;

    // Desensitise and save beside the source.
    MaskSession session;
    Result<RedactedDocument> redacted = redact_document(*doc, spans, session);
    ASSERT_TRUE(redacted) << redacted.error().display();
    std::filesystem::path copy = source;
    copy.replace_filename(source.stem().string() + "（脱敏）" + source.extension().string());
    ASSERT_TRUE(save_document_copy(source, copy, redacted->bytes));
    EXPECT_FALSE(save_document_copy(source, source, redacted->bytes));

    // No item is left anywhere in the copy, and no person in its properties and comments.
    for (const PackageEntry& entry : decoded_entries(copy)) {
      for (const std::string& item : found) {
        EXPECT_EQ(entry.part_bytes.find(item), std::string::npos)
            << item << " in " << entry.part_path;
      }
      if (!is_people_entry(entry.part_path)) continue;
      for (const std::string& person : c.people) {
        EXPECT_EQ(entry.part_bytes.find(person), std::string::npos)
            << person << " in " << entry.part_path;
      }
    }

    // The copy reads back with the placeholders in place of the items.
    Result<Document> reread = load_document_plain(copy);
    ASSERT_TRUE(reread) << reread.error().display();
    EXPECT_EQ(reread->text, redacted->text);
    EXPECT_NE(reread->text.find("[人名1]"), std::string::npos) << reread->text;
    EXPECT_NE(reread->text.find("[手机号1]"), std::string::npos) << reread->text;
    if (c.python_reads) {
      const std::string python_text = read_with_python(copy);
      EXPECT_NE(python_text.find("[人名1]"), std::string::npos) << python_text;
      for (const std::string& item : found) {
        EXPECT_EQ(python_text.find(item), std::string::npos) << item << " in\n" << python_text;
      }
      for (const std::string& person : c.people) {
        EXPECT_EQ(python_text.find(person), std::string::npos) << person << " in\n" << python_text;
      }
    }
    written.push_back(copy);

    // Restoring the copy gives the original text back.
    Result<RestoredDocument> restored = restore_document(*reread, session);
    ASSERT_TRUE(restored) << restored.error().display();
    EXPECT_GT(restored->count, 0u);
    std::filesystem::path back = source;
    back.replace_filename(source.stem().string() + "（还原）" + source.extension().string());
    ASSERT_TRUE(save_document_copy(copy, back, restored->bytes));
    Result<Document> restored_doc = load_document_plain(back);
    ASSERT_TRUE(restored_doc) << restored_doc.error().display();
    EXPECT_EQ(restored_doc->text, doc->text);
    if (c.python_reads) {
      const std::string python_text = read_with_python(back);
      for (const std::string& item : c.items) {
        EXPECT_NE(python_text.find(item), std::string::npos) << item << " in\n" << python_text;
      }
    }
    written.push_back(back);
  }

  // Packages built from scratch: the Word copy of a PDF's text, and a workbook as converted from
  // the 97-2003 format (with two sheets whose names clash).
  Document pdf;
  pdf.kind = FileKind::Pdf;
  pdf.text = "扫描件第一行 张三丰\n\n第三行 & <标记>\n";
  MaskSession session;
  const Span person[] = {{7, 10, Kind::Person}};
  Result<RedactedDocument> from_pdf = redact_document(pdf, person, session);
  ASSERT_TRUE(from_pdf) << from_pdf.error().display();
  const std::filesystem::path pdf_copy = root.path() / "扫描（脱敏）.docx";
  ASSERT_TRUE(write_file_atomically(pdf_copy, from_pdf->bytes));
  const std::string pdf_text = read_with_python(pdf_copy);
  EXPECT_NE(pdf_text.find("扫描件第一行 [人名1]\n\n第三行 & <标记>\n"), std::string::npos)
      << pdf_text;
  written.push_back(pdf_copy);

  Result<std::string> workbook = build_xlsx(
      {LegacySheet{"名单",
                   {{CellText{"姓名"}, CellText{"金额"}}, {CellText{"张三丰"}, CellNumber{12.5}}}},
       LegacySheet{"名单", {{}, {}, {CellEmpty{}, CellNumber{3}}}}});
  ASSERT_TRUE(workbook);
  const std::filesystem::path built_xlsx = root.path() / "转换.xlsx";
  ASSERT_TRUE(write_file_atomically(built_xlsx, *workbook));
  const std::string workbook_text = read_with_python(built_xlsx);
  EXPECT_NE(workbook_text.find("名单\n姓名\n金额\n张三丰\n12.5\n名单 (2)\n3\n"), std::string::npos)
      << workbook_text;
  written.push_back(built_xlsx);

  // Everything written opens in LibreOffice.
  convert_with_libreoffice(root.path(), written, "pdf");
}

}  // namespace
}  // namespace kovra
