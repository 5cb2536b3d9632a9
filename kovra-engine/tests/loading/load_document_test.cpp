/*
 * Writes small files of each format into a temporary folder, loads them by path and compares the
 * Document, or the error, with exact expected values. Most inputs are built as bytes in the test
 * itself; PDFs with real text come from pango-view, and the Office documents of
 * GeneratedDocumentsTest from a Python script that runs once for that suite. Loading is mostly
 * tried without a recognition engine, so a file that needs one must fail with its own error. The
 * death test runs in a separate process because it changes where the PDF library is looked for.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/messages.h"
#include "kovra/document_loading.h"
#include "kovra/messages.h"
#include "kovra/text.h"
#include "loading/messages.h"
#include "office/messages.h"
#include "pdf/messages.h"
#include "pdf/repair_messages.h"
#include "support/document_checks.h"
#include "support/pdf_files.h"
#include "support/temp_folder.h"
#include "support/zip_bytes.h"
#include "zip/messages.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;
using testing_support::expect_segments_consistent;
using testing_support::TempFolder;
using testing_support::zip_bytes;

// Binary mode keeps \r\n and zero bytes as they are given, which the byte-for-byte comparisons
// further down rely on; an older file of the same name is replaced.
void write(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Puts a zero byte after each character, which is right for ASCII only: "Root" becomes 8 bytes. A
// character beyond ASCII would need a real conversion.
std::string utf16le(std::string_view ascii) {
  std::string out;
  for (char c : ascii) out += std::string{c, '\0'};
  return out;
}

// A compound file with 512-byte sectors whose directory (sector 0) holds the root and the
// named streams, each record in its place.
std::string compound_file(const std::vector<std::string>& streams) {
  // The header fills the first 512 bytes, so sector 0 with the directory starts at byte 512 and
  // record n at 512 + 128 * n.
  std::string bytes(512, '\0');
  bytes.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
  bytes[30] = 9;  // sector shift: 512-byte sectors
  // In the compound file format an entry of type 5 is the root and one of type 2 a stream. The
  // root has to come first.
  std::vector<std::pair<std::string, char>> records = {{"Root Entry", 5}};
  for (const std::string& s : streams) records.push_back({s, 2});
  for (const auto& [name, type] : records) {
    std::string record(128, '\0');
    // Replaces exactly as many bytes as the name takes in UTF-16, so the record stays 128 bytes
    // long and the fields behind the name keep their places.
    record.replace(0, name.size() * 2, utf16le(name));
    // The length is in bytes and counts the closing zero character: "1Table" has 6 characters and
    // gives (6 + 1) * 2 = 14.
    record[64] = static_cast<char>((name.size() + 1) * 2);
    record[66] = type;
    bytes += record;
  }
  // The zeros fill up the directory sector, which three records leave at 384 of 512 bytes, and add
  // further empty sectors behind it.
  bytes.resize(bytes.size() + 2048, '\0');
  return bytes;
}

// Holds the main document part alone, without content types or relationships. The loader accepts
// that, as the test of Report.DOCM shows, so a failure with this package comes from the name it is
// given.
std::string minimal_docx() {
  return zip_bytes({{"word/document.xml", "<w:p><w:r><w:t>正文</w:t></w:r></w:p>"}});
}

// Each case is one file and the exact message a user gets for it. Where two failures share a
// message, as a missing text file and one that is not UTF-8 do, the causes tell them apart.
TEST(LoadDocumentTest, EveryLoadingFailureHasItsMessage) {
  TempFolder folder;
  const fs::path dir = folder.path();
  // A directory with a workbook's name: its case has no bytes, so nothing is written over it and
  // the loader meets something that exists but is not a regular file.
  fs::create_directory(dir / "folder.xlsx");
  // A 97-2003 document whose text mentions the stream name: not a password-protected package.
  std::string legacy = compound_file({"WordDocument", "1Table"});
  // Byte 700 is 60 bytes into the WordDocument record, which starts at 512 + 128 = 640. The 32
  // bytes run over its length field at 64 and its type at 66, so that entry no longer names a
  // stream, while the 1Table record from 768 on stays whole.
  legacy.replace(700, 32, utf16le("EncryptedPackage"));
  // 16 MiB of blanks deflate to a few kilobytes.
  const std::string bomb = zip_bytes({{"xl/worksheets/sheet1.xml", std::string(16 << 20, ' ')}});
  struct Case {
    std::string name;
    std::optional<std::string> bytes;  // none: the file does not exist
    std::string message;
    std::vector<std::string> causes;  // compared when not empty
  };
  // The cut.ppt case keeps 511 bytes, one short of the header. In locked.xls the literal is split
  // after \x06 because D and a are hexadecimal digits and would otherwise be read as part of the
  // escape.
  const Case cases[] = {
      {"notes.rtf", "{\\rtf1}", std::string(kUnsupportedFileTypePrefix) + "rtf", {}},
      {"README", "x", std::string(kUnsupportedFileTypePrefix), {}},
      {"missing.txt", std::nullopt, "文件不是 UTF-8 文本", {"No such file or directory"}},
      {"latin1.txt", "caf\xE9", "文件不是 UTF-8 文本", {"stream did not contain valid UTF-8"}},
      {"missing.docx",
       std::nullopt,
       "打不开 " + (dir / "missing.docx").string(),
       {"No such file or directory"}},
      {"folder.xlsx",
       std::nullopt,
       "打不开 " + (dir / "folder.xlsx").string(),
       {std::string(kNotRegularFile)}},
      {"fake.docx", "plain text, not a package", std::string(office_messages::kNotOfficeFile), {}},
      {"empty.pptx", "", std::string(office_messages::kNotOfficeFile), {}},
      {"real.doc", minimal_docx(), "文件已损坏，或者不是 Office 97-2003 文件", {}},
      {"real.xls", minimal_docx(), "文件已损坏，或者不是 Office 97-2003 文件", {}},
      // A 97-2003 file is read whatever its name says; the text written over this one's
      // directory broke the entry of its document stream.
      {"old.docx", legacy, "文件里缺少 WordDocument", {}},
      {"old.doc", legacy, "文件里缺少 WordDocument", {}},
      {"slides.ppt", legacy, "文件里缺少 PowerPoint Document", {}},
      {"cut.ppt", legacy.substr(0, 511), "不是 Office 97-2003 文件", {}},
      {"locked.docx",
       compound_file({"EncryptionInfo", "EncryptedPackage"}),
       "文件设置了打开密码，请先在 Office 里取消密码",
       {}},
      {"locked.xls",
       compound_file({"\x06"
                      "DataSpaces",
                      "EncryptionInfo", "EncryptedPackage"}),
       "文件设置了打开密码，请先在 Office 里取消密码",
       {}},
      {"bomb.xlsx", bomb, std::string(zip_messages::kTooLargeToRead), {}},
      {"broken.pdf", "%PDF-1.7", std::string(pdf_messages::kCannotOpen), {}},
      {"photo.PNG", "\x89PNG", "图片无法打开，可能已损坏或格式不支持", {}},
  };
  for (const Case& c : cases) {
    const fs::path path = dir / c.name;
    // Cases without bytes leave the path as it is: absent for the missing files, a directory for
    // folder.xlsx.
    if (c.bytes) write(path, *c.bytes);
    const Result<Document> doc = load_document_plain(path);
    // Has to stop the test, since the next lines read the error, which a loaded document does not
    // have.
    ASSERT_FALSE(doc) << c.name;
    EXPECT_EQ(doc.error().message, c.message) << c.name;
    if (!c.causes.empty()) {
      EXPECT_EQ(doc.error().causes, c.causes) << c.name;
    }
  }
}

// The byte order mark, the \r\n line ends and an empty file all have to come through unchanged,
// and the extension counts in capitals too.
TEST(LoadDocumentTest, TextFilesAreTakenUnaltered) {
  TempFolder folder;
  struct Case {
    std::string name;
    std::string bytes;
  };
  const Case cases[] = {
      {"bom.txt", "\xEF\xBB\xBF张三\r\n13812345678\r\n"},
      {"empty.md", ""},
      {"table.CSV", "姓名,电话\n李四,139\n"},
  };
  for (const Case& c : cases) {
    write(folder.path() / c.name, c.bytes);
    // The progress callback fails the test when it is called, and there is no engine: a text file
    // must load without touching recognition.
    const Result<Document> doc =
        load_document(folder.path() / c.name, nullptr, [](std::size_t, std::size_t) { FAIL(); });
    ASSERT_TRUE(doc) << c.name << ": " << doc.error().display();
    EXPECT_EQ(doc->kind, FileKind::Text) << c.name;
    EXPECT_EQ(doc->text, c.bytes) << c.name;
    EXPECT_TRUE(doc->segments.empty() && doc->entry_names.empty() && doc->parts.empty());
    EXPECT_FALSE(doc->converted_from) << c.name;
    EXPECT_FALSE(doc->has_ocr()) << c.name;
  }
  const Result<Document> bom = load_document_plain(folder.path() / "bom.txt");
  ASSERT_TRUE(bom);
  EXPECT_EQ(bom->text.substr(0, 3), "\xEF\xBB\xBF");  // U+FEFF is the first character
}

// The extension is matched without regard to capitals and decides which parts are looked for in a
// package, so the same bytes load as a document and fail as a workbook.
TEST(LoadDocumentTest, OfficeFilesAreReadByTheirExtension) {
  TempFolder folder;
  write(folder.path() / "Report.DOCM", minimal_docx());
  const Result<Document> doc = load_document_plain(folder.path() / "Report.DOCM");
  ASSERT_TRUE(doc) << doc.error().display();
  EXPECT_EQ(doc->kind, FileKind::Word);
  // The first line feed ends the paragraph, the second the part.
  EXPECT_EQ(doc->text, "正文\n\n");
  EXPECT_FALSE(doc->converted_from);
  // The same package named as a workbook is looked for worksheets.
  write(folder.path() / "book.xlsx", minimal_docx());
  EXPECT_EQ(load_document_plain(folder.path() / "book.xlsx").error().message,
            office_messages::kNoWorksheets);
}

// Documents written by python-docx, openpyxl and LibreOffice with invented content.
class GeneratedDocumentsTest : public ::testing::Test {
 protected:
  // Runs once before the tests of this suite, which only read the files, so they can share them in
  // any order.
  static void SetUpTestSuite() {
    folder_ = new TempFolder("kovra-documents");
    // The tests folder is a macro joined to the neighbouring literals by the compiler, so it has
    // to be a string literal itself. The single quotes keep a path with blanks together in the
    // shell.
    const std::string command = "/usr/bin/python3 '" KOVRA_ENGINE_TESTS_DIR
                                "/document/fixtures/make_documents.py' '" +
                                folder_->path().string() + "' --libreoffice";
    ASSERT_EQ(std::system(command.c_str()), 0)
        << command << " failed: it needs python3-docx, python3-openpyxl and LibreOffice "
        << "(scripts/setup installs them)";
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  static fs::path path(const std::string& name) { return folder_->path() / name; }

 private:
  // Static because each test gets a fixture object of its own, while the folder has to outlast
  // them all. It is set only between SetUpTestSuite and TearDownTestSuite.
  static inline TempFolder* folder_ = nullptr;
};

TEST_F(GeneratedDocumentsTest, WordDocumentReadsBodyTableHeaderAndFooter) {
  const Result<Document> doc = load_document_plain(path("contract.docx"));
  ASSERT_TRUE(doc) << doc.error().display();
  EXPECT_EQ(doc->kind, FileKind::Word);
  const std::string body =
      "采购合同\n"
      "甲方：星河远航科技有限公司\n"
      "乙方联系人：张伟明，手机 13812345678\n"
      "收货地址：浙江省杭州市西湖区文三路 99 号\n邮箱 zhang.weiming@example.com\n"
      "金额\t人民币 12,800.00 元\n"
      "条款 A&B <保密> 适用\n"
      "姓名\t电话\n李春燕\t13987654321\n"
      "  前后留空  \n\n";
  // The body is compared first and the rest separately, so a failure shows whether the body or the
  // header and footer went wrong.
  EXPECT_EQ(doc->text.substr(0, body.size()), body);
  EXPECT_EQ(doc->text.substr(body.size()),
            "联系电话 13812345678\n\n星河远航科技有限公司 内部资料\n\n");
  expect_segments_consistent(*doc, "contract.docx");
  // Every entry is there with its bytes, the thumbnail included; only the text parts are parsed.
  EXPECT_EQ(doc->entry_names.size(), doc->entry_data.size());
  // The body, the header and the footer.
  EXPECT_EQ(doc->parts.size(), 3u);
}

TEST_F(GeneratedDocumentsTest, WorkbooksReadInlineAndSharedStrings) {
  struct Case {
    std::string name;
    std::string text;
    bool shared;
    std::size_t segments;  // one per cell with text, formula cells included
  };
  // The rows of the first sheet have 4, 4, 3, 1 and 1 cells with text and the second sheet has 2,
  // which makes 15; the cached sum 1280.8 is the sixteenth. A cell in the sixth column has five
  // tabs before it.
  const Case cases[] = {
      {"roster.xlsx",
       "姓名\t手机\t金额\t备注\n张伟明\t13812345678\t1280.5\t第一行 第二行\n"
       "李春燕\t13987654321\t0.3\n合计\t\t\n\t\t\t\t\t远处的单元格\n\n"
       "星河远航科技有限公司\t42\n\n",
       false, 15},
      {"libreoffice/roster.xlsx",
       "姓名\t手机\t金额\t备注\n张伟明\t13812345678\t1280.5\t第一行 第二行\n"
       "李春燕\t13987654321\t0.3\n合计\t\t1280.8\n\t\t\t\t\t远处的单元格\n\n"
       "星河远航科技有限公司\t42\n\n",
       true, 16},
  };
  for (const Case& c : cases) {
    const Result<Document> doc = load_document_plain(path(c.name));
    ASSERT_TRUE(doc) << c.name << ": " << doc.error().display();
    EXPECT_EQ(doc->kind, FileKind::Excel) << c.name;
    EXPECT_EQ(doc->text, c.text) << c.name;
    EXPECT_EQ(doc->shared_strings.has_value(), c.shared) << c.name;
    expect_segments_consistent(*doc, c.name);
    // openpyxl writes the formula without a value; LibreOffice caches 1280.8, which gets a
    // segment like any other cell so that an item in it can be rewritten.
    EXPECT_EQ(doc->segments.size(), c.segments) << c.name;
  }
}

// Loading without an engine and with a callback that fails shows that a PDF with enough text is
// not sent to recognition.
TEST(LoadDocumentTest, PdfsAreReadThroughTheirTextLayer) {
  TempFolder folder;
  const std::string text =
      "甲方：北京星河科技有限公司\n联系电话：13812345678\n第一条 "
      "本合同由双方签订，自签字之日起生效。\n";
  const std::string bytes = testing_support::pango_pdf(folder.path(), text);
  ASSERT_FALSE(bytes.empty()) << "pango-view made no PDF";
  const fs::path path = folder.path() / "合同.PDF";
  write(path, bytes);

  const Result<Document> doc =
      load_document(path, nullptr, [](std::size_t, std::size_t) { FAIL(); });
  ASSERT_TRUE(doc) << doc.error().display();
  EXPECT_EQ(doc->kind, FileKind::Pdf);
  EXPECT_EQ(doc->text, text);
  EXPECT_EQ(doc->converted_from, "pdf");
  EXPECT_FALSE(doc->has_ocr());
  ASSERT_TRUE(doc->pdf);
  EXPECT_EQ(doc->pdf->bytes, bytes);
  EXPECT_EQ(doc->pdf->text, doc->text);
  // One entry for each character, line feeds included, not for each byte: 甲 takes three bytes but
  // one entry.
  EXPECT_EQ(doc->pdf->chars.size(), utf8_length(doc->text));
  EXPECT_EQ(doc->pdf->page_sizes.size(), 1u);
  EXPECT_TRUE(doc->segments.empty() && doc->entry_names.empty() && doc->parts.empty());
}

// Both files are well-formed PDFs, so the failure must say that recognition is needed rather than
// that the file is damaged.
TEST(LoadDocumentTest, PdfsWithoutEnoughTextNeedRecognition) {
  TempFolder folder;
  testing_support::PdfPageContent sparse;
  sparse.runs = {{72, 720, 12, "Scan 01"}};  // 6 letters and digits on one page, fewer than 20
  struct Case {
    std::string name;
    std::vector<testing_support::PdfPageContent> pages;
  };
  const Case cases[] = {
      {"blank.pdf", {testing_support::PdfPageContent{}}},
      {"sparse.pdf", {sparse, sparse}},
  };
  for (const Case& c : cases) {
    write(folder.path() / c.name, testing_support::hand_pdf(c.pages));
    const Result<Document> doc = load_document_plain(folder.path() / c.name);
    ASSERT_FALSE(doc) << c.name;
    EXPECT_EQ(doc.error().kind, ErrorKind::OcrNotReady) << c.name;
    EXPECT_EQ(doc.error().message,
              "这是扫描件或图片，需要文字识别，但文字识别模型还没加载好，请稍后再试")
        << c.name;
  }
}

// In a process of its own, where the PDF library is not found: the repair reader takes over.
TEST(LoadDocumentDeathTest, WithoutThePdfLibraryTheRepairReaderGivesTheTextAlone) {
  // This style starts the test binary anew and runs the test from its beginning, so the child
  // writes its own files and has not yet loaded the PDF library.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempFolder folder;
  const std::string text =
      "甲方：北京星河科技有限公司\n联系电话：13812345678\n第一条 本合同由双方签订。\n";
  write(folder.path() / "合同.pdf", testing_support::pango_pdf(folder.path(), text));
  write(folder.path() / "blank.pdf",
        testing_support::hand_pdf({testing_support::PdfPageContent{}}));
  // The parent sees only the exit code, so the checks are gathered in ok. The variable is set
  // inside the child and does not reach the other tests.
  EXPECT_EXIT(
      {
        ::setenv("KOVRA_PDFIUM", folder.path().c_str(), 1);
        const Result<Document> doc = load_document_plain(folder.path() / "合同.pdf");
        bool ok = doc && doc->kind == FileKind::Pdf && doc->converted_from == "pdf" && !doc->pdf &&
                  !doc->has_ocr() && doc->text.find("13812345678") != std::string::npos &&
                  doc->text.find("北京星河科技有限公司") != std::string::npos;
        // A page without text goes to the scanned page images; it has none either.
        const Result<Document> blank = load_document_plain(folder.path() / "blank.pdf");
        ok = ok && !blank && blank.error().message == pdf_repair_messages::kNoImages;
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(LoadDocumentTest, EncryptedPdfsSayHowToOpenThem) {
  TempFolder folder;
  const fs::path plain = folder.path() / "plain.pdf";
  const fs::path locked = folder.path() / "locked.pdf";
  write(plain, testing_support::hand_pdf({testing_support::PdfPageContent{}}));
  // qpdf takes the user password, the owner password and the key length in this order. The loader
  // is given neither password.
  ASSERT_TRUE(testing_support::run_tool("qpdf --encrypt secret owner 256 -- '" + plain.string() +
                                        "' '" + locked.string() + "'"));
  const Result<Document> doc = load_document_plain(locked);
  ASSERT_FALSE(doc);
  EXPECT_EQ(doc.error().message,
            "这个 PDF 加了密：请在 PDF 阅读器里取消密码，或「打印为 PDF」后再试");
}

}  // namespace
}  // namespace kovra
