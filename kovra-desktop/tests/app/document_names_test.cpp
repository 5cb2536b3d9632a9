// The names proposed for written copies and the extension a copy keeps.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/document_opening.h"
#include "app/file_dialogs.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;

// Earlier marks come off the end of the stem, one pass per kind of mark. For 报告（脱敏）（涂黑） the first
// pass finds （涂黑） at the end and takes nothing, the second removes it, and the （脱敏） now at the end
// stays in front of the new mark.
TEST(OutputFileNameTest, MarksTheStemWithTheModeAfterDroppingEarlierMarks) {
  struct Case {
    const char* source;
    const char* mode;
    // Used as given in place of the source's own, so a .pdf source can get a .docx name.
    const char* extension;
    const char* folder;
    const char* name;
  };
  const Case cases[] = {
      {"/d/合同.docx", "脱敏", "docx", "/d", "合同（脱敏）.docx"},
      {"/d/合同（脱敏）（脱敏）.docx", "脱敏", "docx", "/d", "合同（脱敏）.docx"},
      {"/d/报告（涂黑）（脱敏）.pdf", "涂黑", "pdf", "/d", "报告（涂黑）.pdf"},
      // The "（脱敏）" pass runs before the "（涂黑）" pass.
      {"/d/报告（脱敏）（涂黑）.pdf", "脱敏", "docx", "/d", "报告（脱敏）（脱敏）.docx"},
      {"/d/合同（脱敏）.docx", "还原", "docx", "/d", "合同（还原）.docx"},
      {"/d/a.b.docx", "脱敏", "docx", "/d", "a.b（脱敏）.docx"},
      // The stem becomes empty and stays empty.
      {"/d/（脱敏）.txt", "脱敏", "txt", "/d", "（脱敏）.txt"},
      {"合同.docx", "脱敏", "docx", "", "合同（脱敏）.docx"},
      {"/d/", "还原", "txt", "/d", "文件（还原）.txt"},
      // Nothing from the source's name can turn the proposal into a path.
      {"/d/a\\b:c.txt", "脱敏", "txt", "/d", "a_b_c（脱敏）.txt"},
  };
  for (const Case& c : cases) {
    // A source ending in a slash has no file name, so 文件 stands in for the stem; a bare file name
    // gives an empty folder.
    const auto [folder, name] = output_file_name(c.source, c.mode, c.extension);
    EXPECT_EQ(folder, fs::path(c.folder)) << c.source;
    EXPECT_EQ(name, c.name) << c.source;
  }
}

// An unconverted document keeps its extension, letter case included. README has none and the last
// case has one that is not valid UTF-8, so both get the default of their kind.
TEST(ExportExtensionTest, KeepsTheSourcesExtensionUnlessConverted) {
  struct Case {
    const char* source;
    FileKind kind;
    bool converted;
    const char* extension;
  };
  const Case cases[] = {
      {"合同.docx", FileKind::Word, false, "docx"},
      {"report.DOCX", FileKind::Word, false, "DOCX"},
      {"说明.MD", FileKind::Text, false, "MD"},
      {"book.xlsm", FileKind::Excel, false, "xlsm"},
      {"旧表.xls", FileKind::Excel, true, "xlsx"},
      {"扫描.pdf", FileKind::Pdf, true, "docx"},
      {"照片.png", FileKind::Image, true, "docx"},
      {"README", FileKind::Text, false, "txt"},
      {"bad\xff.x\xfe", FileKind::PowerPoint, false, "pptx"},
  };
  for (const Case& c : cases) {
    Document document;
    document.kind = c.kind;
    // A value here marks the document as converted; the kind then decides, so 旧表.xls becomes xlsx.
    if (c.converted) document.converted_from = "old";
    EXPECT_EQ(export_extension(c.source, document), c.extension) << c.source;
  }
}

}  // namespace
}  // namespace kovra
