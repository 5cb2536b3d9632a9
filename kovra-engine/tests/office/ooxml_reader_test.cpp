/*
 * Checks how Word and PowerPoint packages are read into one text with segments that point back to
 * the raw bytes of each text element. Helpers build small documents, zip them in memory and pass
 * them to the reader, which picks the parts by name, sorts them and joins their text. A paragraph
 * end and a part end each add a line feed, which is why a one-paragraph document ends in two. The
 * other tests cover the stored package fields, the part order and the message for each kind of
 * failure.
 */
#include "office/ooxml_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "office/messages.h"
#include "support/document_checks.h"
#include "support/zip_bytes.h"
#include "zip/messages.h"

namespace kovra {
namespace {

using testing_support::expect_segments_consistent;
using testing_support::zip_bytes;
using testing_support::ZipContent;

// Wraps the given markup in a full document, so byte offsets in the segments start after a real
// XML declaration and not at zero.
std::string body(const std::string& inner) {
  return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
         "<w:body>" +
         inner + "</w:body></w:document>";
}

std::string paragraph(const std::string& runs) { return "<w:p>" + runs + "</w:p>"; }
std::string run(const std::string& text) { return "<w:r><w:t>" + text + "</w:t></w:r>"; }

// The document is the second entry, so its segments and its part are found under index 1.
Result<Document> read_word(const std::string& document_xml) {
  return read_ooxml(FileKind::Word, zip_bytes({{"[Content_Types].xml", "<Types/>"},
                                               {"word/document.xml", body(document_xml)}}));
}

// One text element as the reader should report it: its place in the extracted text, in characters,
// and its source bytes. The two lengths differ when the source has references, as in "A&amp;B",
// which is 3 characters of text.
struct ExpectedRun {
  std::size_t char_start;
  std::size_t char_len;
  std::string raw;  // the bytes the segment names
};

// Checks the text and the segments together, because a separator put in the wrong place would
// shift the position of every later run.
TEST(OoxmlReaderTest, WordTextSeparatorsAndRunSegments) {
  struct Case {
    std::string what;
    std::string xml;
    std::string text;
    std::vector<ExpectedRun> runs;
  };
  // Inside a table, the tab replaces the line feed of a cell's last paragraph, and a line feed
  // replaces the tab after a row's last cell, giving "A\tB\nC\tD\n". Only separators the reader
  // added are replaced; a line feed or tab from the run itself stays. An empty text element yields
  // a segment of length 0, a self-closing one yields none. Deleted text is read, field
  // instructions are not. Tag names must match in full, so "<w:brk/>" adds no break between 4 and
  // 5.
  const Case cases[] = {
      {"tab and preserved blank",
       paragraph(run("Hello") + R"(<w:r><w:tab/><w:t xml:space="preserve"> World</w:t></w:r>)"),
       "Hello\t World\n\n",
       {{0, 5, "Hello"}, {6, 6, " World"}}},
      {"entity reference", paragraph(run("A&amp;B")), "A&B\n\n", {{0, 3, "A&amp;B"}}},
      {"table",
       "<w:tbl><w:tr><w:tc>" + paragraph(run("A")) + "</w:tc><w:tc>" + paragraph(run("B")) +
           "</w:tc></w:tr><w:tr><w:tc>" + paragraph(run("C")) + "</w:tc><w:tc>" +
           paragraph(run("D")) + "</w:tc></w:tr></w:tbl>",
       "A\tB\nC\tD\n\n",
       {{0, 1, "A"}, {2, 1, "B"}, {4, 1, "C"}, {6, 1, "D"}}},
      {"cell of two paragraphs",
       "<w:tbl><w:tr><w:tc>" + paragraph(run("P1")) + paragraph(run("P2")) +
           "</w:tc></w:tr></w:tbl>",
       "P1\nP2\n\n",
       {{0, 2, "P1"}, {3, 2, "P2"}}},
      {"empty and self-closing text elements",
       paragraph("<w:r><w:t></w:t></w:r><w:r><w:t/></w:r>" + run("x")),
       "x\n\n",
       {{0, 0, ""}, {0, 1, "x"}}},
      {"self-closing paragraph adds nothing",
       "<w:p/>" + paragraph(run("a")),
       "a\n\n",
       {{0, 1, "a"}}},
      {"field instruction and deleted text",
       paragraph(R"(<w:r><w:instrText xml:space="preserve"> HYPERLINK "x" </w:instrText></w:r>)"
                 "<w:del><w:r><w:delText>old</w:delText></w:r></w:del>" +
                 run("new")),
       "oldnew\n\n",
       {{0, 3, "old"}, {3, 3, "new"}}},
      {"markup inside a text element is not taken",
       paragraph("<w:r><w:t>a<w:tab/>b</w:t></w:r>"),
       "\t\n\n",
       {}},
      {"breaks",
       paragraph(run("1") + R"(<w:br w:type="page"/>)" + run("2") + "<w:br/>" + run("3") +
                 "<w:cr/>" + run("4") + "<w:brk/>" + run("5")),
       "1\n2\n3\n4"
       "5\n\n",
       {{0, 1, "1"}, {2, 1, "2"}, {4, 1, "3"}, {6, 1, "4"}, {7, 1, "5"}}},
      {"attributes on the text element",
       paragraph(R"(<w:r><w:t xml:space="preserve" w:id="1">张三</w:t></w:r>)"),
       "张三\n\n",
       {{0, 2, "张三"}}},
      {"a run's own line feed and tab stay at a cell's and a row's end",
       "<w:tbl><w:tr><w:tc><w:r><w:t>a\n</w:t></w:r></w:tc><w:tc><w:r><w:t>b\t</w:t></w:r>"
       "</w:tc></w:tr><w:tr><w:r><w:t>c\t</w:t></w:r></w:tr></w:tbl>",
       "a\n\tb\t\nc\t\n\n",
       {{0, 2, "a\n"}, {3, 2, "b\t"}, {6, 2, "c\t"}}},
      {"a tag that only starts like a text element",
       paragraph("<w:r><w:tbl>x</w:tbl><w:t>y</w:t></w:r>"),
       "y\n\n",
       {{0, 1, "y"}}},
  };
  for (const Case& c : cases) {
    const Result<Document> doc = read_word(c.xml);
    ASSERT_TRUE(doc) << c.what << ": " << doc.error().display();
    EXPECT_EQ(doc->text, c.text) << c.what;
    // A wrong number of segments stops the test here, before the loop can index past the end of
    // either list.
    ASSERT_EQ(doc->segments.size(), c.runs.size()) << c.what;
    for (std::size_t i = 0; i < c.runs.size(); ++i) {
      const Segment& s = doc->segments[i];
      // Word runs carry no cell data, unlike segments from a worksheet.
      EXPECT_FALSE(s.cell) << c.what;
      EXPECT_EQ(s.entry, 1u) << c.what;
      EXPECT_EQ(s.char_start, c.runs[i].char_start) << c.what << " run " << i;
      EXPECT_EQ(s.char_len, c.runs[i].char_len) << c.what << " run " << i;
      // Cuts the segment's byte range out of the stored part. It must be the raw text between the
      // tags, references still encoded, since this is the stretch that would be replaced on
      // writing.
      EXPECT_EQ(doc->parts.at(1).substr(s.start, s.end - s.start), c.runs[i].raw)
          << c.what << " run " << i;
    }
    expect_segments_consistent(*doc, c.what);
  }
}

TEST(OoxmlReaderTest, PackageFieldsAreFilledAsRead) {
  const std::string xml = body(paragraph(run("x")));
  // Includes a folder entry and an image whose bytes are not UTF-8. Both must be kept like any
  // other entry, or a package written from these fields would lose them.
  const std::vector<ZipContent> entries = {
      {"[Content_Types].xml", "<Types/>"},
      {"word/", ""},
      {"word/document.xml", xml},
      {"word/media/image1.png", std::string("\x89PNG\xFF\xFE", 6)},
  };
  const Result<Document> doc = read_ooxml(FileKind::Word, zip_bytes(entries));
  ASSERT_TRUE(doc) << doc.error().display();
  EXPECT_EQ(doc->kind, FileKind::Word);
  ASSERT_EQ(doc->entry_names.size(), 4u);
  // Names and data run in parallel and keep the archive order, so one index serves both lists.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(doc->entry_names[i], entries[i].name);
    EXPECT_EQ(doc->entry_data[i], entries[i].data) << entries[i].name;
  }
  // Only the document is a text part here. `parts` is keyed by archive index, so the key is 2 and
  // not 0, because the folder entry counts too.
  ASSERT_EQ(doc->parts.size(), 1u);
  EXPECT_EQ(doc->parts.at(2), xml);
  // The remaining fields belong to other sources, such as workbooks, converted files and PDFs, and
  // stay unset for a plain Word package.
  EXPECT_FALSE(doc->shared_strings);
  EXPECT_TRUE(doc->shared_string_ranges.empty());
  EXPECT_FALSE(doc->converted_from);
  EXPECT_FALSE(doc->has_ocr());
  EXPECT_EQ(doc->pdf, nullptr);
}

TEST(OoxmlReaderTest, WordPartsAreReadInTheirOrder) {
  // Deliberately out of order, with three names that must be skipped: the glossary document, the
  // styles and the custom XML item.
  const std::vector<std::string> archive_order = {
      "word/header1.xml",
      "word/footer2.xml",
      "word/document.xml",
      "word/footer10.xml",
      "word/glossary/document.xml",
      "word/comments.xml",
      "word/endnotes.xml",
      "word/footnotes.xml",
      "word/styles.xml",
      "word/footer1.xml",
      "word/header.xml",
      "customXml/item1.xml",
  };
  std::vector<ZipContent> entries;
  for (const std::string& name : archive_order) {
    // Each part contains its own name, so the joined text shows directly which parts were read and
    // in what order.
    entries.push_back({name, "<w:p><w:r><w:t>" + name + "</w:t></w:r></w:p>"});
  }
  const Result<Document> doc = read_ooxml(FileKind::Word, zip_bytes(entries));
  ASSERT_TRUE(doc) << doc.error().display();
  // The main document comes first and the rest follow in plain text order. That puts footer10
  // before footer2, and footer1.xml before footer10.xml because a dot sorts before a digit.
  EXPECT_EQ(doc->text,
            "word/document.xml\n\nword/comments.xml\n\nword/endnotes.xml\n\n"
            "word/footer1.xml\n\nword/footer10.xml\n\nword/footer2.xml\n\n"
            "word/footnotes.xml\n\nword/header.xml\n\nword/header1.xml\n\n");
  // Twelve entries less the three skipped ones.
  EXPECT_EQ(doc->parts.size(), 9u);
  // The filter allows digits after the fixed name but no other letters, takes no subfolders and is
  // case-sensitive.
  EXPECT_TRUE(word_part_filter("word/header12.xml"));
  EXPECT_FALSE(word_part_filter("word/glossary/document.xml"));
  EXPECT_FALSE(word_part_filter("word/headers.xml"));
  EXPECT_FALSE(word_part_filter("Word/document.xml"));
  EXPECT_TRUE(part_name_order("word/document.xml", "word/comments.xml"));
  EXPECT_FALSE(part_name_order("word/comments.xml", "word/document.xml"));
  // A name must not sort before itself, since the standard sorting functions need a strict order.
  EXPECT_FALSE(part_name_order("word/document.xml", "word/document.xml"));
}

TEST(OoxmlReaderTest, PowerPointPartsAndText) {
  // The smallest slide with one paragraph; the same builder also makes the notes and the layout,
  // which differ in their entry name alone.
  auto slide = [](const std::string& text) {
    return "<p:sld><p:txBody><a:p><a:r><a:t>" + text + "</a:t></a:r></a:p></p:txBody></p:sld>";
  };
  // Stored out of order on purpose. Relationship parts and slide layouts hold no text to be read
  // and must not show up.
  const std::vector<ZipContent> entries = {
      {"ppt/slides/slide10.xml", slide("ten")},
      {"ppt/comments/comment1.xml",
       "<p:cmLst><p:cm><p:text>one</p:text></p:cm><p:cm><p:text>two</p:text></p:cm></p:cmLst>"},
      {"ppt/notesSlides/notesSlide1.xml", slide("note")},
      {"ppt/slides/slide9.xml",
       "<p:sld><a:p><a:r><a:t>nine</a:t></a:r><a:br/><a:r><a:t>line</a:t></a:r></a:p>"
       "<a:tbl><a:tr><a:tc><a:txBody><a:p><a:r><a:t>c1</a:t></a:r></a:p></a:txBody></a:tc>"
       "<a:tc><a:txBody><a:p><a:r><a:t>c2</a:t></a:r></a:p></a:txBody></a:tc></a:tr></a:tbl>"
       "</p:sld>"},
      {"ppt/slides/_rels/slide9.xml.rels", "<Relationships/>"},
      {"ppt/slideLayouts/slideLayout1.xml", slide("layout")},
  };
  const Result<Document> doc = read_ooxml(FileKind::PowerPoint, zip_bytes(entries));
  ASSERT_TRUE(doc) << doc.error().display();
  // Slides come first by number, 9 before 10, then notes, then comments. The comment texts run
  // together as "onetwo" because they have no paragraph ends; the single line feed after them
  // comes from the end of the part.
  EXPECT_EQ(doc->text, "nine\nline\nc1\tc2\n\nten\n\nnote\n\nonetwo\n");
  expect_segments_consistent(*doc, "slides");

  struct Case {
    std::string name;
    std::optional<PptPartKey> key;
  };
  // The key holds the group (0 for slides, 1 for notes, 2 for comments), the number at the end of
  // the name and the index passed in. In "modernComment_12AB3" only the digits after the last
  // letter count, giving 3. A missing number, or one too large to hold, becomes 0, and names
  // outside the three folders get no key.
  const Case cases[] = {
      {"ppt/slides/slide7.xml", PptPartKey{0, 7, 3}},
      {"ppt/notesSlides/notesSlide2.xml", PptPartKey{1, 2, 3}},
      {"ppt/comments/modernComment_12AB3.xml", PptPartKey{2, 3, 3}},
      {"ppt/comments/comment.xml", PptPartKey{2, 0, 3}},
      {"ppt/slides/slide99999999999.xml", PptPartKey{0, 0, 3}},
      {"ppt/slides/sub/slide1.xml", std::nullopt},
      {"ppt/slideMasters/slideMaster1.xml", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ppt_part_order(c.name, 3), c.key) << c.name;
  }
}

TEST(OoxmlReaderTest, EveryReadFailureHasItsMessage) {
  const std::string doc_xml = body(paragraph(run("x")));
  // A little-endian byte order mark, then each byte of the document followed by a zero byte. This
  // gives proper UTF-16 because the document is pure ASCII.
  std::string utf16 = "\xFF\xFE";
  for (char c : doc_xml) utf16 += std::string{c, '\0'};
  struct Case {
    std::string what;
    FileKind kind;
    std::string bytes;
    std::string message;
  };
  // Some failures depend on which entries are present. A header can't stand in for the body, nor
  // notes for slides, and an encrypted package entry is reported even next to a readable body. A
  // damaged image fails the whole read although no text is taken from it, because its data is
  // stored as well.
  const Case cases[] = {
      {"not an archive", FileKind::Word, "PK\x03\x04 but nothing more",
       std::string(office_messages::kNotOfficeFile)},
      {"header without body", FileKind::Word, zip_bytes({{"word/header1.xml", doc_xml}}),
       std::string(office_messages::kNoWordBody)},
      {"no parts at all", FileKind::Word, zip_bytes({{"a.txt", "x"}}),
       std::string(office_messages::kNoWordBody)},
      {"body as UTF-16", FileKind::Word, zip_bytes({{"word/document.xml", utf16}}),
       "word/document.xml 不是 UTF-8"},
      {"damaged image", FileKind::Word,
       zip_bytes({{"word/document.xml", doc_xml},
                  {"word/media/image1.png", "pixels", testing_support::ZipMethod::Stored, false,
                   0xDEADBEEFu}}),
       "word/media/image1.png" + std::string(zip_messages::kEntryDamaged)},
      {"encrypted package entry", FileKind::Word,
       zip_bytes({{"word/document.xml", doc_xml}, {"EncryptedPackage", "x"}}),
       std::string(office_messages::kPasswordProtected)},
      {"notes without slides", FileKind::PowerPoint,
       zip_bytes({{"ppt/notesSlides/notesSlide1.xml", "<a:t>n</a:t>"}}),
       std::string(office_messages::kNoSlides)},
  };
  for (const Case& c : cases) {
    const Result<Document> doc = read_ooxml(c.kind, c.bytes);
    ASSERT_FALSE(doc) << c.what;
    // Compares the full message, which names the affected entry in the encoding and damage cases
    // so that the user can tell which one is at fault.
    EXPECT_EQ(doc.error().message, c.message) << c.what;
  }
  // Parts that are not read are never tested for UTF-8.
  EXPECT_TRUE(read_ooxml(FileKind::Word,
                         zip_bytes({{"word/document.xml", doc_xml}, {"word/styles.xml", utf16}})));
}

}  // namespace
}  // namespace kovra
