// Word and PowerPoint 97-2003 files saved by LibreOffice from documents made at test time with
// invented content, taken the user's whole road: loaded (converted to Open XML), detected,
// desensitised, saved as .docx or .pptx, opened again by LibreOffice, and restored.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "kovra/document_loading.h"
#include "kovra/document_writing.h"
#include "kovra/engine.h"
#include "kovra/files.h"
#include "kovra/masking.h"
#include "kovra/text.h"
#include "legacy/compound_file.h"
#include "office/run_program.h"
#include "support/document_checks.h"
#include "support/temp_folder.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;
using testing_support::expect_segments_consistent;
using testing_support::run_program;
using testing_support::TempFolder;

class LegacyDocumentsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder("kovra-legacy");
    const testing_support::ProgramRun run = run_program(
        {"/usr/bin/python3", KOVRA_ENGINE_TESTS_DIR "/document/fixtures/make_documents.py",
         folder_->path().string(), "--legacy"});
    ASSERT_EQ(run.exit_code, 0) << "make_documents.py --legacy failed (it needs python3-docx and "
                                   "LibreOffice, which scripts/setup installs): "
                                << run.output;
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  static fs::path path(const std::string& name) { return folder_->path() / name; }

 private:
  static inline TempFolder* folder_ = nullptr;
};

// What LibreOffice reads from an Open XML file: a Word document saved as plain text, a
// presentation as a flat OpenDocument file whose XML, tags dropped, holds its texts (LibreOffice
// splits a text into spans where the script changes).
std::string text_by_libreoffice(const fs::path& file, const fs::path& out) {
  const bool word = file.extension() == ".docx";
  const std::string format = word ? "txt" : "fodp";
  const testing_support::ProgramRun run = run_program(
      {"soffice", "-env:UserInstallation=file://" + (out / "profile").string(), "--headless",
       "--norestore", "--convert-to", word ? "txt:Text (encoded):UTF8" : format, "--outdir",
       out.string(), file.string()});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  fs::path converted = out / file.filename();
  converted.replace_extension(format);
  const Result<std::string> text = read_file(converted);
  EXPECT_TRUE(text) << "LibreOffice did not open " << file << ": " << run.output;
  if (word) return text.value_or("");
  return std::regex_replace(text.value_or(""), std::regex("<[^>]*>"), "");
}

TEST_F(LegacyDocumentsTest, WordAndPowerPointFilesLoadWithTheirText) {
  struct Case {
    std::string name;
    FileKind kind;
    std::string text;
  };
  const Case cases[] = {
      // The manual line break ends a paragraph; the header's and footer's stories follow the
      // body, with the empty paragraphs LibreOffice writes around them.
      {"legacy/contract.doc", FileKind::Word,
       "采购合同\n甲方：星河远航科技有限公司\n乙方联系人：张伟明，手机 13812345678\n"
       "收货地址：浙江省杭州市西湖区文三路 99 号\n邮箱 zhang.weiming@example.com\n"
       "金额\t人民币 12,800.00 元\n条款 A&B <保密> 适用\n姓名\t电话\n李春燕\t13987654321\n"
       "  前后留空  \n星河远航科技有限公司 内部资料\n\n联系电话 13812345678\n\n\n\n\n\n\n\n\n"},
      // The notes come last, on a slide of their own.
      {"legacy/deck.ppt", FileKind::PowerPoint,
       "项目汇报 联系人：张伟明\n联系电话 13812345678\n单位 星河远航科技有限公司\n\n"
       "收货地址：浙江省杭州市西湖区文三路 99 号\n\n【演讲者备注】\n会后联系李春燕 "
       "13987654321\n\n"},
  };
  for (const Case& c : cases) {
    const Result<Document> doc = load_document_plain(path(c.name));
    ASSERT_TRUE(doc) << c.name << ": " << doc.error().display();
    EXPECT_EQ(doc->kind, c.kind) << c.name;
    EXPECT_EQ(doc->text, c.text) << c.name;
    EXPECT_EQ(doc->converted_from, c.name.substr(c.name.size() - 3)) << c.name;
    expect_segments_consistent(*doc, c.name);
  }
}

TEST_F(LegacyDocumentsTest, CopiesAreOpenXmlThatLibreOfficeOpensWithoutTheOriginals) {
  struct Case {
    std::string name;
    std::string copy_extension;
    std::vector<std::string> items;
  };
  const Case cases[] = {
      {"legacy/contract.doc", ".docx", {"张伟明", "13812345678", "李春燕", "13987654321"}},
      {"legacy/deck.ppt", ".pptx", {"张伟明", "13812345678", "李春燕", "13987654321"}},
  };
  TempFolder out("kovra-legacy-copies");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path source = path(c.name);
    Result<Document> doc = load_document_plain(source);
    ASSERT_TRUE(doc) << doc.error().display();
    const auto [spans, found] = testing_support::expect_items_detected(doc->text, c.items);
    if (::testing::Test::HasFailure()) return;

    MaskSession session;
    Result<RedactedDocument> redacted = redact_document(*doc, spans, session);
    ASSERT_TRUE(redacted) << redacted.error().display();
    const fs::path copy = out.path() / (source.stem().string() + "（脱敏）" + c.copy_extension);
    ASSERT_TRUE(save_document_copy(source, copy, redacted->bytes));

    Result<Document> reread = load_document_plain(copy);
    ASSERT_TRUE(reread) << reread.error().display();
    EXPECT_EQ(reread->text, redacted->text);
    EXPECT_FALSE(reread->converted_from);
    const std::string seen = text_by_libreoffice(copy, out.path());
    EXPECT_NE(seen.find("[人名1]"), std::string::npos) << seen;
    EXPECT_NE(seen.find("[手机号1]"), std::string::npos) << seen;
    for (const std::string& item : found) {
      EXPECT_EQ(seen.find(item), std::string::npos) << item << " in\n" << seen;
    }

    Result<RestoredDocument> restored = restore_document(*reread, session);
    ASSERT_TRUE(restored) << restored.error().display();
    const fs::path back = out.path() / (source.stem().string() + "（还原）" + c.copy_extension);
    ASSERT_TRUE(save_document_copy(copy, back, restored->bytes));
    Result<Document> restored_doc = load_document_plain(back);
    ASSERT_TRUE(restored_doc) << restored_doc.error().display();
    EXPECT_EQ(restored_doc->text, doc->text);
  }
}

void set_u32(std::string& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Byte offset of FAT entry `n` of a file whose FAT sectors are those the header lists.
std::size_t fat_entry(const std::string& bytes, std::uint32_t n) {
  const std::uint32_t sector_size = 1u << static_cast<unsigned char>(bytes[30]);
  const std::size_t per_sector = sector_size / 4;
  std::uint32_t fat_sector = 0;
  std::memcpy(&fat_sector, bytes.data() + 76 + 4 * (n / per_sector), 4);
  return (std::size_t{fat_sector} + 1) * sector_size + 4 * (n % per_sector);
}

TEST_F(LegacyDocumentsTest, RenamedTruncatedAndLoopingFilesGiveTheReadersMessages) {
  const std::string doc = read_file(path("legacy/contract.doc")).value();
  const std::string ppt = read_file(path("legacy/deck.ppt")).value();
  const Result<CompoundFile> container = open_compound_file(doc);
  ASSERT_TRUE(container) << container.error().display();
  auto start_of = [&](std::string_view name) {
    for (const DirEntry& e : container->directory) {
      if (e.entry_name == name) return e.start_sector;
    }
    return 0xFFFFFFFFu;
  };
  std::uint32_t directory_start = 0;
  std::memcpy(&directory_start, doc.data() + 48, 4);

  std::string shift17 = doc;
  shift17[30] = 17;
  std::string directory_loop = doc;
  set_u32(directory_loop, fat_entry(doc, directory_start), directory_start);
  std::string stream_loop = doc;
  const std::uint32_t word_start = start_of("WordDocument");
  set_u32(stream_loop, fat_entry(doc, word_start), word_start);

  struct Case {
    std::string name;
    std::string bytes;
    std::optional<std::string> message;  // none: loads with the original text
  };
  const Case cases[] = {
      {"slides.doc", ppt, "文件里缺少 WordDocument"},
      {"contract.ppt", doc, "文件里缺少 PowerPoint Document"},
      {"short.doc", doc.substr(0, 511), "不是 Office 97-2003 文件"},
      {"short.ppt", ppt.substr(0, 511), "不是 Office 97-2003 文件"},
      {"header-only.doc", doc.substr(0, 1024), "文件目录已损坏"},
      {"shift.doc", shift17, "文件头已损坏"},
      // The directory's first sector loops on itself: the entries after it are never reached.
      {"directory-loop.doc", directory_loop, "文件里缺少 WordDocument"},
      {"renamed.docx", doc, std::nullopt},
  };
  const Result<Document> original = load_document_plain(path("legacy/contract.doc"));
  ASSERT_TRUE(original) << original.error().display();
  TempFolder out("kovra-legacy-damaged");
  for (const Case& c : cases) {
    const fs::path file = out.path() / c.name;
    ASSERT_TRUE(write_file_atomically(file, c.bytes));
    const Result<Document> loaded = load_document_plain(file);
    if (c.message) {
      ASSERT_FALSE(loaded) << c.name;
      EXPECT_EQ(loaded.error().message, *c.message) << c.name;
    } else {
      ASSERT_TRUE(loaded) << c.name << ": " << loaded.error().display();
      EXPECT_EQ(loaded->text, original->text) << c.name;
    }
  }
  // A document stream whose chain loops on its first sector ends after the FAT's length plus
  // one sectors: the file loads or fails with a reader's message, and does so at once.
  const fs::path looping = out.path() / "stream-loop.doc";
  ASSERT_TRUE(write_file_atomically(looping, stream_loop));
  const Result<Document> loaded = load_document_plain(looping);
  if (!loaded) {
    EXPECT_EQ(loaded.error().message, "文件结构不完整");
  }
}

}  // namespace
}  // namespace kovra
