/*
 * Covers the way from a document to its redacted form and back: spans become numbered
 * placeholders, a session remembers what each stood for, and restoring looks them up there. Plain
 * text documents show the rules for spans and placeholders; small Word packages show that links,
 * tooltips and text split over runs are treated as well. The last test leaves the text aside and
 * checks that saving a copy refuses any path that leads to the source file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kovra/document_writing.h"
#include "kovra/files.h"
#include "office/package_fixture.h"
#include "support/temp_folder.h"

namespace kovra {
namespace {

using testing_support::package_entry;
using testing_support::read_package;
using testing_support::TempFolder;
using testing_support::word_document;

Document text_document(std::string text) {
  Document doc;
  doc.kind = FileKind::Text;
  doc.text = std::move(text);
  return doc;
}

TEST(RedactTest, SpansAreCutAtLineBreaksTrimmedAndNumberedInTextOrder) {
  struct Case {
    std::string name;
    std::string text;
    std::vector<Span> spans;
    std::string expected;
    std::vector<std::pair<std::string, std::string>> mapping;
  };
  // Span offsets count characters, not UTF-8 bytes, and the end is exclusive: 0 to 5 in the first
  // text covers two names of two characters and the line feed between them. Of overlapping spans
  // the one that starts first wins, even when it is listed second. A span that ends beyond the
  // text is dropped whole, not shortened to fit. The ideographic space U+3000 counts as a blank.
  const Case cases[] = {
      {"a span over two lines",
       "张三\n李四来了",
       {{0, 5, Kind::Person}},
       "[人名1]\n[人名2]来了",
       {{"[人名1]", "张三"}, {"[人名2]", "李四"}}},
      {"tabs and carriage returns cut too",
       "甲\t乙\r\n丙",
       {{0, 6, Kind::Org}},
       "[机构1]\t[机构2]\r\n[机构3]",
       {{"[机构1]", "甲"}, {"[机构2]", "乙"}, {"[机构3]", "丙"}}},
      {"blanks trimmed",
       "  张三  说",
       {{0, 6, Kind::Person}},
       "  [人名1]  说",
       {{"[人名1]", "张三"}}},
      {"a span of blanks only", "a \u3000 b", {{1, 4, Kind::Person}}, "a \u3000 b", {}},
      {"the later of two overlapping spans is skipped",
       "王五六",
       {{1, 3, Kind::Org}, {0, 2, Kind::Person}},
       "[人名1]六",
       {{"[人名1]", "王五"}}},
      {"spans beyond the text are skipped", "张三", {{0, 3, Kind::Person}}, "张三", {}},
      {"numbered in text order whatever the span order",
       "张三和李四",
       {{3, 5, Kind::Person}, {0, 2, Kind::Person}},
       "[人名1]和[人名2]",
       {{"[人名1]", "张三"}, {"[人名2]", "李四"}}},
  };
  for (const Case& c : cases) {
    // A new session for each case lets the numbers start at 1 again.
    MaskSession session;
    Result<RedactedDocument> out = redact_document(text_document(c.text), c.spans, session);
    ASSERT_TRUE(out) << c.name;
    EXPECT_EQ(out->text, c.expected) << c.name;
    EXPECT_EQ(out->bytes, c.expected) << c.name;
    // The sizes are compared before the loop, since looking up a missing key with [] in a standard
    // map adds it.
    EXPECT_EQ(session.entries.size(), c.mapping.size()) << c.name;
    for (const auto& [key, original] : c.mapping) {
      EXPECT_EQ(session.entries[key], original) << c.name << " " << key;
    }
  }
}

TEST(RedactTest, LinksCarryTheReplacedOriginals) {
  const std::string body =
      R"(<w:p><w:hyperlink r:id="rId7" w:tooltip="张三丰的主页"><w:r><w:t>张三丰</w:t></w:r>)"
      R"(</w:hyperlink></w:p><w:p><w:r><w:instrText> HYPERLINK "mailto:zsf@example.com" )"
      R"(</w:instrText></w:r></w:p>)";
  const Document doc = read_package(
      FileKind::Word,
      {{"word/document.xml", word_document(body)},
       {"word/_rels/document.xml.rels",
        R"(<Relationships><Relationship Id="rId7" Type="t/hyperlink" )"
        R"(Target="http://example.com/%E5%BC%A0%E4%B8%89%E4%B8%B0" TargetMode="External"/>)"
        R"(</Relationships>)"}});
  MaskSession session;
  // The only span covers the visible name at the start of the text. The tooltip and the link
  // target have to change because they contain the same original, and the mail address gets a
  // placeholder although no span names it.
  const Span spans[] = {{0, 3, Kind::Person}};
  Result<RedactedDocument> out = redact_document(doc, spans, session);
  ASSERT_TRUE(out) << out.error().display();
  const std::string xml = package_entry(out->bytes, "word/document.xml");
  EXPECT_NE(xml.find(R"(w:tooltip="[人名1]的主页")"), std::string::npos) << xml;
  EXPECT_NE(xml.find("mailto:[邮箱1]"), std::string::npos) << xml;
  // The target holds the name percent-encoded, so it is only found once decoded. The placeholder
  // is written in plain characters.
  EXPECT_NE(package_entry(out->bytes, "word/_rels/document.xml.rels")
                .find(R"(Target="http://example.com/[人名1]")"),
            std::string::npos);
  EXPECT_EQ(session.entries.at("[邮箱1]"), "zsf@example.com");
}

TEST(RedactTest, SameDocumentSpansAndSessionGiveSameBytes) {
  const Document doc =
      read_package(FileKind::Word,
                   {{"word/document.xml", word_document("<w:p><w:r><w:t>张三</w:t></w:r></w:p>")}});
  const Span spans[] = {{0, 2, Kind::Person}};
  // Two fresh sessions give both runs the same starting numbers. Anything in the package that
  // varied between calls, such as a time of writing, would make the bytes differ.
  MaskSession first;
  MaskSession second;
  EXPECT_EQ(redact_document(doc, spans, first)->bytes, redact_document(doc, spans, second)->bytes);
}

TEST(RestoreDocumentTest, LoosePlaceholdersAreRestoredAndCounted) {
  MaskSession session;
  session.entries.emplace("[人名1]", "张三");
  session.entries.emplace("[手机号1]", "13800138000");
  struct Case {
    std::string text;
    std::string expected;
    std::size_t count;
  };
  // Full-width and lenticular brackets and blanks inside them are accepted. The number is strict:
  // a leading zero, a full-width digit or a number the session does not hold leaves the text
  // untouched and uncounted. In the doubled brackets only the inner pair belongs to the
  // placeholder, so the outer pair stays.
  const Case cases[] = {
      {"【人名1】、[ 人名 1 ]、［人名1］", "张三、张三、张三", 3},
      {"[人名01] [人名2] [人名１]", "[人名01] [人名2] [人名１]", 0},
      {"致电[手机号1]找[人名1]", "致电13800138000找张三", 2},
      {"[[人名1]]", "[张三]", 1},
      {"", "", 0},
  };
  for (const Case& c : cases) {
    Result<RestoredDocument> out = restore_document(text_document(c.text), session);
    ASSERT_TRUE(out) << c.text;
    EXPECT_EQ(out->bytes, c.expected) << c.text;
    EXPECT_EQ(out->count, c.count) << c.text;
  }
}

TEST(RestoreDocumentTest, PackagesAreRestoredInRunsAndLinks) {
  MaskSession session;
  session.entries.emplace("[人名1]", "张三");
  // The placeholder is split between two runs, so neither run contains it whole.
  const Document doc = read_package(
      FileKind::Word,
      {{"word/document.xml",
        word_document(R"(<w:p><w:hyperlink w:tooltip="[人名1]"><w:r><w:t>[人名</w:t></w:r>)"
                      R"(<w:r><w:t>1]的合同</w:t></w:r></w:hyperlink></w:p>)")}});
  Result<RestoredDocument> out = restore_document(doc, session);
  ASSERT_TRUE(out) << out.error().display();
  EXPECT_EQ(out->count, 1u);  // the tooltip is restored but not counted
  const std::string xml = package_entry(out->bytes, "word/document.xml");
  // The original goes entirely into the run where the placeholder starts; the second run keeps
  // only the text after the closing bracket.
  EXPECT_NE(
      xml.find(R"(<w:hyperlink w:tooltip="张三"><w:r><w:t>张三</w:t></w:r><w:r><w:t>的合同</w:t>)"),
      std::string::npos)
      << xml;
}

TEST(SaveDocumentCopyTest, ACopyNeverReplacesItsSource) {
  TempFolder folder;
  const std::filesystem::path source = folder.path() / "合同.docx";
  ASSERT_TRUE(write_file_atomically(source, "original"));
  std::filesystem::create_directory(folder.path() / "sub");
  std::filesystem::create_symlink(source, folder.path() / "link.docx");
  std::filesystem::create_hard_link(source, folder.path() / "hard.docx");
  // Four ways to name one file: the path itself, a detour through a subfolder, a symbolic link and
  // a hard link. Comparing path strings would catch only the first, and resolving paths would
  // still miss the hard link, which is a separate name for the same file.
  const std::filesystem::path same[] = {source, folder.path() / "sub" / ".." / "合同.docx",
                                        folder.path() / "link.docx", folder.path() / "hard.docx"};
  for (const auto& target : same) {
    Result<void> saved = save_document_copy(source, target, "copy");
    ASSERT_FALSE(saved) << target;
    EXPECT_EQ(saved.error().message, "不能覆盖原文件，请换一个文件名");
  }
  // Checked after all four attempts, so a refusal that came only after writing would show here.
  EXPECT_EQ(read_file(source).value(), "original");

  const std::filesystem::path other = folder.path() / "合同（脱敏）.docx";
  ASSERT_TRUE(save_document_copy(source, other, "copy 1"));
  ASSERT_TRUE(save_document_copy(source, other, "copy 2"));  // another file may be replaced
  EXPECT_EQ(read_file(other).value(), "copy 2");
  EXPECT_EQ(read_file(source).value(), "original");
}

}  // namespace
}  // namespace kovra
