/*
 * Checks how a path is mapped to a FileKind by its extension alone; the paths are plain strings
 * and no file is opened. An extension that is not supported gives an error whose message ends in
 * that extension, lowercased.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "document/messages.h"
#include "kovra/documents.h"

namespace kovra {
namespace {

TEST(FileKindTest, ExtensionDecidesTheKindWhateverItsCase) {
  struct Case {
    std::string path;
    FileKind expected;
  };
  // What follows the last dot of the file name decides, so "v2.final.docx" is Word, and dots in a
  // folder name have no effect.
  const Case cases[] = {
      {"REPORT.TXT", FileKind::Text},
      {"a.Md", FileKind::Text},
      {"b.CSV", FileKind::Text},
      {"report.DOCX", FileKind::Word},
      {"old.doc", FileKind::Word},
      {"macro.docm", FileKind::Word},
      {"book.xls", FileKind::Excel},
      {"book.xlsx", FileKind::Excel},
      {"book.XLSM", FileKind::Excel},
      {"deck.ppt", FileKind::PowerPoint},
      {"deck.pptx", FileKind::PowerPoint},
      {"deck.pptm", FileKind::PowerPoint},
      {"scan.JPEG", FileKind::Image},
      {"scan.jpg", FileKind::Image},
      {"p.png", FileKind::Image},
      {"p.tif", FileKind::Image},
      {"p.TIFF", FileKind::Image},
      {"p.bmp", FileKind::Image},
      {"p.webp", FileKind::Image},
      {"paper.pdf", FileKind::Pdf},
      {"/home/u/合同 v2.final.docx", FileKind::Word},
      {"dir.with.dots/notes.txt", FileKind::Text},
  };
  for (const Case& c : cases) {
    const Result<FileKind> kind = file_kind_from_path(c.path);
    ASSERT_TRUE(kind) << c.path << ": " << kind.error().display();
    EXPECT_EQ(*kind, c.expected) << c.path;
  }
}

TEST(FileKindTest, UnknownExtensionNamesItLowercased) {
  struct Case {
    std::string path;
    std::string message;
  };
  // Without an extension the message ends in a bare dot. That covers "name.", where nothing
  // follows the dot, and "docs.txt/", where the trailing slash leaves an empty file name.
  const Case cases[] = {
      {"c.markdown", "不支持的文件类型：.markdown"},
      {"README", "不支持的文件类型：."},
      {"archive.ZIP", "不支持的文件类型：.zip"},
      {".txt", "不支持的文件类型：."},  // a hidden file's name, not an extension
      {"name.", "不支持的文件类型：."},
      {"notes.txt.bak", "不支持的文件类型：.bak"},
      {"文件.ÄB", "不支持的文件类型：.Äb"},  // only ASCII letters are lowercased
      {"docs.txt/", "不支持的文件类型：."},
  };
  for (const Case& c : cases) {
    const Result<FileKind> kind = file_kind_from_path(c.path);
    ASSERT_FALSE(kind) << c.path;
    EXPECT_EQ(kind.error().message, c.message) << c.path;
  }
  // The prefix constant already ends in the dot, so the bare extension is appended.
  EXPECT_EQ(file_kind_from_path("x.rtf").error().message,
            std::string(kUnsupportedFileTypePrefix) + "rtf");
}

TEST(FileKindTest, ExtensionThatIsNotUtf8CountsAsNone) {
  // The byte FF never occurs in UTF-8. The escape ends before the "x", which is not a hex digit.
  EXPECT_EQ(lowercase_extension(std::string("a.d\xFFx")), "");
  EXPECT_EQ(file_kind_from_path(std::string("a.d\xFFx")).error().message, "不支持的文件类型：.");
}

}  // namespace
}  // namespace kovra
