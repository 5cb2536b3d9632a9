/*
 * Checks that a document read from a package, or built by hand, is written back with its
 * replacements applied and the rest kept. Each replacement names a range of characters in the
 * document's text, and the writer maps it back to Word and PowerPoint runs, Excel cells or plain
 * text. Further tests cover what is cleared even without replacements, such as metadata and
 * thumbnails, and the replacement lists that are refused. Package tests go through a full round
 * trip: read the entries, write the document, then take single entries out of the result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kovra/document_writing.h"
#include "office/package_fixture.h"

namespace kovra {
namespace {

using testing_support::package_entries;
using testing_support::package_entry;
using testing_support::read_package;
using testing_support::word_document;

// Returns link text unchanged, so that differences in the output come from the replacements or the
// scrubbing and not from rewritten links.
const LinkTransform kKeepLinks = [](std::string_view text) { return std::string(text); };

// Uses EXPECT because the fatal ASSERT macros need a function returning void. After a failed write
// the caller goes on with an empty string, so later checks in the same test may fail as well.
std::string written(const Document& doc, const std::vector<Replacement>& replacements) {
  Result<std::string> bytes = write_document(doc, replacements, kKeepLinks);
  EXPECT_TRUE(bytes) << bytes.error().display();
  return bytes.value_or(std::string());
}

// The 8 is the length of "<w:body>". Both tags must be present in the document.
std::string body_of(const std::string& document_xml) {
  const std::size_t from = document_xml.find("<w:body>") + 8;
  return document_xml.substr(from, document_xml.find("</w:body>") - from);
}

// Ranges count characters of the decoded text, end exclusive. In "A&amp;B" the B is therefore at
// 2, whatever the length of the entity. A replacement spanning several runs goes whole into the
// first one, and the later runs keep only what lies past its end. In the two-paragraph case the
// break counts as character 2, so the range 1 to 4 covers 乙, the break and 丙, yet both paragraphs
// remain.
TEST(DocumentWriterTest, WordRunsTakeTheirReplacements) {
  struct Case {
    std::string name;
    std::string body;
    std::vector<Replacement> replacements;
    std::string expected;
  };
  const Case cases[] = {
      {"a name split over two runs",
       "<w:p><w:r><w:t>张</w:t></w:r><w:r><w:t>三丰</w:t></w:r></w:p>",
       {{0, 2, "[人名1]"}},
       "<w:p><w:r><w:t>[人名1]</w:t></w:r><w:r><w:t>丰</w:t></w:r></w:p>"},
      {"a replacement ending in a blank gets xml:space",
       "<w:p><w:r><w:t>甲乙</w:t></w:r></w:p>",
       {{1, 2, "丙 "}},
       "<w:p><w:r><w:t xml:space=\"preserve\">甲丙 </w:t></w:r></w:p>"},
      {"the attribute goes before the others",
       "<w:p><w:r><w:t w:x=\"1\">甲乙</w:t></w:r></w:p>",
       {{0, 1, " 丁"}},
       "<w:p><w:r><w:t xml:space=\"preserve\" w:x=\"1\"> 丁乙</w:t></w:r></w:p>"},
      {"a tag that has xml:space keeps it alone",
       "<w:p><w:r><w:t xml:space=\"preserve\">甲乙</w:t></w:r></w:p>",
       {{1, 2, "丙 "}},
       "<w:p><w:r><w:t xml:space=\"preserve\">甲丙 </w:t></w:r></w:p>"},
      {"escaped on the way in",
       "<w:p><w:r><w:t>A&amp;B</w:t></w:r></w:p>",
       {{2, 3, "<C>"}},
       "<w:p><w:r><w:t>A&amp;&lt;C&gt;</w:t></w:r></w:p>"},
      {"a replacement over a separator changes nothing",
       "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>A</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>B</w:t>"
       "</w:r></w:p></w:tc></w:tr></w:tbl>",
       {{1, 2, "[x]"}},
       "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>A</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>B</w:t>"
       "</w:r></w:p></w:tc></w:tr></w:tbl>"},
      {"a replacement across two paragraphs goes into the first",
       "<w:p><w:r><w:t>甲乙</w:t></w:r></w:p><w:p><w:r><w:t>丙丁</w:t></w:r></w:p>",
       {{1, 4, "[X]"}},
       "<w:p><w:r><w:t>甲[X]</w:t></w:r></w:p><w:p><w:r><w:t>丁</w:t></w:r></w:p>"},
      {"deleted text is replaced too",
       "<w:p><w:del><w:r><w:delText>张三</w:delText></w:r></w:del></w:p>",
       {{0, 2, "[人名1]"}},
       "<w:p><w:del><w:r><w:delText>[人名1]</w:delText></w:r></w:del></w:p>"},
  };
  for (const Case& c : cases) {
    const Document doc =
        read_package(FileKind::Word, {{"word/document.xml", word_document(c.body)}});
    const std::string out = package_entry(written(doc, c.replacements), "word/document.xml");
    // Prints the document's text on failure, because the ranges in the cases are positions in that
    // text and not in the XML.
    EXPECT_EQ(body_of(out), c.expected) << c.name << "\ntext: " << doc.text;
  }
}

// The same trailing blank that adds xml:space to a Word run must leave the tag alone here; the
// blank itself is still written.
TEST(DocumentWriterTest, PowerPointRunsGetNoXmlSpace) {
  const std::string slide =
      R"(<p:sld xmlns:a="a" xmlns:p="p"><p:txBody><a:p><a:r><a:t>甲乙</a:t></a:r></a:p>)"
      R"(</p:txBody></p:sld>)";
  const Document doc = read_package(FileKind::PowerPoint, {{"ppt/slides/slide1.xml", slide}});
  const std::string out = package_entry(written(doc, {{1, 2, "丙 "}}), "ppt/slides/slide1.xml");
  EXPECT_NE(out.find("<a:t>甲丙 </a:t>"), std::string::npos) << out;
}

// A workbook with one sheet whose cells are `cells` (inside one row) and two shared strings.
Document workbook(std::string_view cells) {
  // Cells with t="s" refer to the shared strings by position: 0 is 张三 and 1 is 李四. The cases use
  // references in row 3 to match the row written here.
  return read_package(
      FileKind::Excel,
      {{"xl/sharedStrings.xml", "<sst><si><t>张三</t></si><si><t>李四</t></si></sst>"},
       {"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row r=\"3\">" + std::string(cells) +
                                        "</row></sheetData></worksheet>"}});
}

// A replaced cell carries its own text inline and no longer needs its shared string. That string
// is emptied only if no other cell still uses it, and its <si> element stays, so that index 1
// still means 李四. Strings that no replaced cell used are left alone even when nothing refers to
// them, as in the number case.
TEST(DocumentWriterTest, ExcelCellsBecomeInlineStringsAndUnusedSharedStringsAreBlanked) {
  struct Case {
    std::string name;
    std::string cells;
    std::vector<Replacement> replacements;
    std::string expected_row;
    std::string expected_strings;
  };
  const std::string both = "<sst><si><t>张三</t></si><si><t>李四</t></si></sst>";
  // In the first case the range starts at 1 because the missing column A still takes up one
  // separator in the text; cells in column A start at 0.
  const Case cases[] = {
      {"shared string used only here",
       R"(<c r="B3" s="4" t="s"><v>0</v></c>)",
       {{1, 3, "[人名1]"}},
       R"(<c r="B3" s="4" t="inlineStr"><is><t xml:space="preserve">[人名1]</t></is></c>)",
       "<sst><si><t></t></si><si><t>李四</t></si></sst>"},
      {"shared string also used by an unchanged cell",
       R"(<c r="A3" t="s"><v>0</v></c><c r="B3" t="s"><v>1</v></c><c r="C3" t="s"><v>0</v></c>)",
       {{0, 2, "[人名1]"}},
       R"(<c r="A3" t="inlineStr"><is><t xml:space="preserve">[人名1]</t></is></c>)"
       R"(<c r="B3" t="s"><v>1</v></c><c r="C3" t="s"><v>0</v></c>)",
       both},
      {"a number cell",
       R"(<c r="A3"><v>13800138000</v></c>)",
       {{0, 11, "[手机号1]"}},
       R"(<c r="A3" t="inlineStr"><is><t xml:space="preserve">[手机号1]</t></is></c>)",
       both},
      {"a cell without reference",
       R"(<c t="inlineStr"><is><t>王五</t></is></c>)",
       {{0, 2, "[人名1]"}},
       R"(<c r="" t="inlineStr"><is><t xml:space="preserve">[人名1]</t></is></c>)",
       both},
  };
  for (const Case& c : cases) {
    const Document doc = workbook(c.cells);
    const std::string out = written(doc, c.replacements);
    const std::string sheet = package_entry(out, "xl/worksheets/sheet1.xml");
    // Searches for the complete row, so an additional or lost cell fails the check just as a wrong
    // one does.
    EXPECT_NE(sheet.find("<row r=\"3\">" + c.expected_row + "</row>"), std::string::npos)
        << c.name << "\n"
        << sheet;
    EXPECT_EQ(package_entry(out, "xl/sharedStrings.xml"), c.expected_strings) << c.name;
  }
}

TEST(DocumentWriterTest, FormulaCellsGivenASegmentAreWrittenAsInlineText) {
  // A reader that maps formula cells gives them segments like any other cell; their new text is
  // written as an inline string and the formula is gone.
  Document doc;
  // The document is put together by hand instead of being read, so that the formula cell is
  // certain to have a segment. Entry names and data are parallel lists, and the part and the
  // segment both use index 0 for the only sheet.
  doc.kind = FileKind::Excel;
  doc.text = "张三\n\n";
  doc.entry_names = {"xl/worksheets/sheet1.xml"};
  const std::string cell = R"(<c r="A1" t="str"><f>B1&amp;""</f><v>张三</v></c>)";
  doc.entry_data = {"<worksheet><sheetData><row>" + cell + "</row></sheetData></worksheet>"};
  doc.parts.emplace(0, doc.entry_data[0]);
  const std::size_t at = doc.entry_data[0].find(cell);
  // The segment joins two ways of counting: `at` to `at + cell.size()` are bytes of the sheet's
  // XML covering the whole <c> element, while 0 to 2 are characters of the text. Covering the
  // whole element is what lets the formula disappear along with the old value.
  doc.segments.push_back({Cell{std::nullopt, "A1", std::nullopt}, 0, at, at + cell.size(), 0, 2});
  const std::string sheet = package_entry(written(doc, {{0, 2, "[人名1]"}}), doc.entry_names[0]);
  EXPECT_NE(
      sheet.find(R"(<c r="A1" t="inlineStr"><is><t xml:space="preserve">[人名1]</t></is></c>)"),
      std::string::npos)
      << sheet;
  EXPECT_EQ(sheet.find("<f>"), std::string::npos);
}

TEST(DocumentWriterTest, PackagesKeepEveryEntryAndScrubTheirMetadata) {
  // Built byte by byte, low byte first after the FF FE mark, so the result does not depend on the
  // byte order of the machine running the test.
  const std::string utf16_custom = [] {
    const std::u16string xml =
        u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><Properties><property name=\"p\">"
        u"<vt:lpwstr>张三</vt:lpwstr></property></Properties>";
    std::string bytes = "\xFF\xFE";
    for (const char16_t c : xml) {
      bytes.push_back(static_cast<char>(c & 0xFF));
      bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
  }();
  const std::string latin1_xml = "<x author=\"M\xFCller\">\xE9</x>";  // not UTF-8: left as it is
  // The length is given explicitly to take exactly the 8 signature bytes; the text behind them
  // shows that picture content is not touched.
  const std::string picture = std::string("\x89PNG\r\n\x1A\n", 8) + "像素";
  const std::vector<PackageEntry> source = {
      {"[Content_Types].xml", "<Types/>"},
      {"_rels/.rels",
       R"(<Relationships><Relationship Id="rId4" Type="http://schemas.openxmlformats.org/package/2006/)"
       R"(relationships/metadata/thumbnail" Target="docProps/thumbnail.jpeg"/></Relationships>)"},
      {"docProps/core.xml",
       "<cp:coreProperties><dc:creator>张三</dc:creator><dcterms:modified "
       "xsi:type=\"dcterms:W3CDTF\">2024-05-06T07:08:09Z</dcterms:modified></cp:coreProperties>"},
      {"docProps/custom.xml", utf16_custom},
      {"docProps/thumbnail.jpeg", "\xFF\xD8\xFF\xE0 first page"},
      {"word/document.xml", word_document("<w:p><w:r><w:t>正文</w:t></w:r></w:p>")},
      {"word/media/", ""},
      {"word/media/image1.png", picture},
      {"customXml/item1.xml", latin1_xml},
  };
  const Document doc = read_package(FileKind::Word, source);
  // No replacements are passed, so every change found below comes from the scrubbing alone.
  const std::vector<PackageEntry> out = package_entries(written(doc, {}));
  // Must be fatal, since the checks below index both lists by the same positions. The loop after
  // it also fixes the order of the entries and keeps the empty folder entry "word/media/".
  ASSERT_EQ(out.size(), source.size());
  for (std::size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i].part_path, source[i].part_path);
  EXPECT_EQ(out[0].part_bytes, source[0].part_bytes);
  // The creator is emptied while its element stays, and the modification time is set to a fixed
  // valid date instead of being removed.
  EXPECT_EQ(
      out[2].part_bytes,
      "<cp:coreProperties><dc:creator></dc:creator><dcterms:modified "
      "xsi:type=\"dcterms:W3CDTF\">2000-01-01T00:00:00Z</dcterms:modified></cp:coreProperties>");
  const std::string custom = out[3].part_bytes;
  EXPECT_TRUE(custom.starts_with("\xFF\xFE<\0?\0"));  // still UTF-16 with its mark
  // Two characters of two bytes each make the 4.
  EXPECT_EQ(custom.size(), utf16_custom.size() - 4);  // the two characters of 张三 are gone
  // The length 26 is needed because the literal holds zero bytes: 13 characters of two bytes each.
  // The opening tag followed directly by "</" shows that the value is empty.
  EXPECT_NE(custom.find(std::string("<\0v\0t\0:\0l\0p\0w\0s\0t\0r\0>\0<\0/\0", 26)),
            std::string::npos);
  EXPECT_TRUE(out[4].part_bytes.starts_with("\xFF\xD8\xFF"));  // a blank JPEG of its own
  EXPECT_EQ(out[4].part_bytes.find("first page"), std::string::npos);
  EXPECT_EQ(out[5].part_bytes, source[5].part_bytes);
  EXPECT_EQ(out[7].part_bytes, picture);
  EXPECT_EQ(out[8].part_bytes, latin1_xml);
}

// In the text file the byte order mark counts as character 0, so 张三 is at 1 to 3 and the phone
// number at 6 to 17. The mark and the CRLF come back unchanged. A PDF is written as a Word package
// with one paragraph per line, and the test reads that package again to compare its text.
TEST(DocumentWriterTest, TextFilesAndPagesAreWrittenFromTheText) {
  Document text;
  text.kind = FileKind::Text;
  text.text = "\xEF\xBB\xBF张三，电话13800138000\r\n";
  EXPECT_EQ(written(text, {{1, 3, "[人名1]"}, {6, 17, "[手机号1]"}}),
            "\xEF\xBB\xBF[人名1]，电话[手机号1]\r\n");

  Document pdf;
  pdf.kind = FileKind::Pdf;
  pdf.text = "第一页 张三\n第二行\n";
  const std::string docx = written(pdf, {{4, 6, "[人名1]"}});
  Result<Document> back = read_ooxml(FileKind::Word, docx);
  ASSERT_TRUE(back) << back.error().display();
  EXPECT_EQ(back->text, "第一页 [人名1]\n第二行\n\n\n");  // the last paragraph is empty
  EXPECT_NE(package_entry(docx, "word/document.xml")
                .find("<w:p><w:r><w:t xml:space=\"preserve\"></w:t></w:r></w:p><w:sectPr>"),
            std::string::npos);
}

// Replacements must be in order, must not overlap, and must lie inside the text, here 6
// characters. One bad entry fails the whole write and nothing is applied in part. The test calls
// `write_document` directly because `written` would report the expected error as a failure.
TEST(DocumentWriterTest, ListsThatBreakTheirInvariantsAreRefused) {
  Document text;
  text.kind = FileKind::Text;
  text.text = "abcdef";
  const std::vector<std::vector<Replacement>> lists = {
      {{2, 4, "x"}, {3, 5, "y"}},  // overlapping
      {{4, 5, "x"}, {1, 2, "y"}},  // out of order
      {{5, 7, "x"}},               // beyond the text
      {{3, 2, "x"}},               // reversed
  };
  for (const auto& list : lists) {
    Result<std::string> out = write_document(text, list, kKeepLinks);
    ASSERT_FALSE(out) << list[0].start;
    EXPECT_EQ(out.error().message, kWriteInternalError);
  }
}

// The format is told by the leading bytes, or by the file name when the content is unknown. The
// output need not begin like the input: the WMF case starts with other bytes than its source.
TEST(DocumentWriterTest, ThumbnailsBecomeBlankPicturesOfTheirFormat) {
  struct Case {
    std::string name;
    std::string data;
    std::string magic;
  };
  // The EMF data pads 4 + 36 bytes so that " EMF" lands at offset 40, where the format's header
  // has its signature.
  const Case cases[] = {
      {"docProps/thumbnail.jpeg", "\xFF\xD8\xFF\xE0 pixels", "\xFF\xD8\xFF"},
      {"docProps/thumbnail.png", "\x89PNG pixels", "\x89PNG"},
      {"docProps/thumbnail.emf",
       std::string("\x01\0\0\0", 4) + std::string(36, 'x') + " EMF pixels",
       std::string("\x01\0\0\0", 4)},
      {"docProps/thumbnail.wmf", "\xD7\xCD\xC6\x9A pixels", std::string("\x01\0\x09\0", 4)},
      {"docProps/thumbnail.gif", "unknown content", "GIF8"},  // told by the name
      {"docProps/thumbnail.xyz", "unknown content", ""},      // nothing of it remains
  };
  for (const Case& c : cases) {
    const Document doc =
        read_package(FileKind::Word, {{"word/document.xml", word_document("")}, {c.name, c.data}});
    const std::string out = package_entry(written(doc, {}), c.name);
    EXPECT_TRUE(out.starts_with(c.magic)) << c.name;
    // For JPEG, PNG and EMF the old data already has the expected first bytes, so only the missing
    // words prove that the picture was replaced.
    EXPECT_EQ(out.find("pixels"), std::string::npos) << c.name;
    EXPECT_EQ(out.find("unknown"), std::string::npos) << c.name;
  }
}

TEST(DocumentWriterTest, ThumbnailsAreFoundThroughThePackageRelationships) {
  // The relationship names a thumbnail under any name; a package relationships part that is not
  // UTF-8 is still searched, and written back as it was.
  const std::string rels =
      "<Relationships>\xFF<Relationship Id=\"rId9\" Target=\"/media/preview.bin\" "
      "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/thumbnail\"/>"
      "</Relationships>";
  const Document doc =
      read_package(FileKind::Word, {{"_rels/.rels", rels},
                                    {"word/document.xml", word_document("")},
                                    {"media/preview.bin", "\x89PNG first page"},
                                    {"media/other.bin", "\x89PNG a picture of the text"}});
  const std::string out = written(doc, {});
  EXPECT_EQ(package_entry(out, "_rels/.rels"), rels);
  EXPECT_EQ(package_entry(out, "media/preview.bin").find("first page"), std::string::npos);
  EXPECT_TRUE(package_entry(out, "media/preview.bin").starts_with("\x89PNG"));
  // This entry has the same kind of content and lies in the same folder, but no relationship calls
  // it a thumbnail, so it must come back byte for byte.
  EXPECT_EQ(package_entry(out, "media/other.bin"), "\x89PNG a picture of the text");
}

}  // namespace
}  // namespace kovra
