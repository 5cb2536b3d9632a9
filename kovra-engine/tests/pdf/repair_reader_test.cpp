/*
 * Checks the text reader that does without the PDF library, together with two pieces it rests on.
 * The reading tests draw lines with PdfBuilder, write the file to memory and hand the bytes to
 * read_pdf_text_repair, whose result holds either text or an error with a kind and a message. The
 * font repair runs on an open QPDF document instead, so its changes can be looked at object by
 * object, and the map from GBK codes to Unicode is checked as plain text. No document is shared
 * between tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kovra/pdf_repair.h"
#include "pdf/gbk_font_repair.h"
#include "pdf/repair_messages.h"
#include "pdf/repair_pdf_builder.h"

namespace kovra {
namespace {

namespace messages = pdf_repair_messages;
using testing::PdfBuilder;
using testing::to_gbk;

// Drawn as a single string on one line, so the test can expect it back unbroken.
const std::string kContract = "甲方：北京远山科技有限公司，乙方：上海青禾贸易有限公司";

// Takes each text from UTF-8 to GBK codes and back: to_gbk makes the bytes, the page shows them as
// a hex string, and the font gives only the name of its encoding. The searches compare UTF-8 with
// UTF-8.
TEST(RepairReader, ReadsChineseSetInPredefinedGbEncodings) {
  const struct Case {
    const char* encoding;
    const char* extra;
  } cases[] = {
      {"/GBK-EUC-H", ""},
      {"/GB-EUC-H", ""},
      {"/GBKp-EUC-V", ""},
      {"/GBK-EUC-H", "/ToUnicode null"},  // a null entry counts as none
  };
  for (const Case& c : cases) {
    PdfBuilder builder;
    builder.add_text_page(builder.add_type0_font(c.encoding, c.extra),
                          {to_gbk(kContract), to_gbk("合同编号 HT2024-0815，签订日期二〇二四年")});
    const Result<std::string> text = read_pdf_text_repair(builder.write());
    // Must stop the test on failure, because the checks below dereference the text.
    ASSERT_TRUE(text) << c.encoding << ": " << text.error().display();
    EXPECT_NE(text->find(kContract), std::string::npos) << c.encoding << ": " << *text;
    EXPECT_NE(text->find("HT2024-0815"), std::string::npos) << c.encoding << ": " << *text;
  }
}

// The repair on a document in memory: which fonts change, and how.
TEST(RepairReader, RepairsOnlyType0FontsWithGbEncodingNames) {
  PdfBuilder builder;
  QPDF& pdf = builder.pdf();
  // This font and `second` enclose the ones that must not match, so the repair has to carry on
  // past those to reach the last.
  QPDFObjectHandle first = builder.add_type0_font("/GBK-EUC-H");
  QPDFObjectHandle identity = builder.add_type0_font("/Identity-H");
  QPDFObjectHandle streamed = builder.add_type0_font("/GBK-EUC-H");
  // Starts with a name that would match; only the change from a name to a stream takes this font
  // out of the repair.
  streamed.replaceKey("/Encoding", pdf.newStream(std::string("stream encoding")));
  // Has no /DescendantFonts, so the repair must also manage a matching font that has no descendant
  // to give widths to.
  QPDFObjectHandle own_map = builder.add_object(
      "<< /Type /Font /Subtype /Type0 "
      "/Encoding /GB-EUC-V >>");
  QPDFObjectHandle own_to_unicode = pdf.newStream(std::string("own map"));
  own_map.replaceKey("/ToUnicode", own_to_unicode);
  QPDFObjectHandle truetype =
      builder.add_object("<< /Type /Font /Subtype /TrueType /Encoding /GBK-EUC-H >>");
  QPDFObjectHandle second = builder.add_type0_font("/GBpc-EUC-H");

  // The three are `first`, `own_map` and `second`. The handles made above refer to the objects in
  // the document, so they show the repaired state from here on.
  EXPECT_EQ(repair_gbk_fonts(pdf), 3u);

  QPDFObjectHandle cmap = first.getKey("/Encoding");
  ASSERT_TRUE(cmap.isStream());
  EXPECT_EQ(cmap.getDict().getKey("/CMapName").getName(), "/KovraGBK");
  EXPECT_EQ(cmap.getDict().getKey("/Type").getName(), "/CMap");
  // Asks for all filters to be undone, so the comparison holds whether or not the stream is stored
  // compressed.
  auto content = cmap.getStreamData(qpdf_dl_all);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(content->getBuffer()), content->getSize()),
            kKovraGbkCMap);
  // Fonts without a map of their own share one; a font with its own keeps it.
  EXPECT_TRUE(first.getKey("/ToUnicode").isStream());
  // Equal object numbers mean one shared stream, not two streams with equal contents.
  EXPECT_EQ(first.getKey("/ToUnicode").getObjGen(), second.getKey("/ToUnicode").getObjGen());
  EXPECT_EQ(own_map.getKey("/ToUnicode").getObjGen(), own_to_unicode.getObjGen());
  EXPECT_EQ(own_map.getKey("/Encoding").getObjGen(), cmap.getObjGen());
  EXPECT_EQ(second.getKey("/Encoding").getObjGen(), cmap.getObjGen());
  // Fonts that do not match are untouched.
  EXPECT_EQ(identity.getKey("/Encoding").getName(), "/Identity-H");
  EXPECT_FALSE(identity.hasKey("/ToUnicode"));
  EXPECT_TRUE(streamed.getKey("/Encoding").isStream());
  EXPECT_FALSE(streamed.hasKey("/ToUnicode"));
  EXPECT_EQ(truetype.getKey("/Encoding").getName(), "/GBK-EUC-H");
  // The descendant font gets fixed widths.
  QPDFObjectHandle descendant = first.getKey("/DescendantFonts").getArrayItem(0);
  EXPECT_EQ(descendant.getKey("/DW").getIntValue(), 1000);
  QPDFObjectHandle w = descendant.getKey("/W");
  // The /W form used here is a first code followed by an array of widths for consecutive codes. 95
  // widths from 32 on cover 32 to 126, printable ASCII, so index 94 is code 126; 500 is half the
  // default width of 1000.
  ASSERT_EQ(w.getArrayNItems(), 2);
  EXPECT_EQ(w.getArrayItem(0).getIntValue(), 32);
  EXPECT_EQ(w.getArrayItem(1).getArrayNItems(), 95);
  EXPECT_EQ(w.getArrayItem(1).getArrayItem(94).getIntValue(), 500);
}

TEST(RepairReader, UnicodeMapListsAsciiThenGbkCodesInBlocksOfAtMost100) {
  const std::string& cmap = gbk_to_unicode_cmap();
  std::vector<std::string> lines;
  // Splits the map into lines. The assertion also keeps the loop finite: without a line feed,
  // `end` would be npos, and npos + 1 wraps to 0, which starts again at the top.
  for (std::size_t start = 0; start < cmap.size();) {
    const std::size_t end = cmap.find('\n', start);
    ASSERT_NE(end, std::string::npos) << "every line ends with a line feed";
    lines.push_back(cmap.substr(start, end - start));
    start = end + 1;
  }
  // Guards the fixed index 4 below.
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(lines[4], "<0000> <FFFF>");
  EXPECT_EQ(lines.back(), "end");
  std::size_t one_byte = 0;
  bool two_byte_seen = false;
  std::size_t entries = 0;
  bool in_block = false;
  for (const std::string& line : lines) {
    // Comes before the counting branches so that the closing line itself is not taken for an
    // entry.
    if (line == "endbfchar") in_block = false;
    if (line.ends_with(" beginbfchar")) {
      in_block = true;
      // stoi reads the leading number and stops at the space, so "95 beginbfchar" gives 95.
      const int count = std::stoi(line);
      EXPECT_GE(count, 1) << line;
      EXPECT_LE(count, 100) << line;
    } else if (!in_block) {
      continue;
    } else if (line.size() == 11 && line[0] == '<' && line[3] == '>') {
      // A one-byte entry such as "<41> <0041>" has 4 + 1 + 6 = 11 characters, a two-byte one such
      // as "<B0A1> <554A>" has 6 + 1 + 6 = 13. Once a two-byte entry has been seen, no one-byte
      // entry may follow.
      EXPECT_FALSE(two_byte_seen) << line;
      ++one_byte;
      ++entries;
    } else if (line.size() == 13 && line[0] == '<') {
      two_byte_seen = true;
      ++entries;
    }
  }
  // Codes 0x20 to 0x7E: 126 - 32 + 1 = 95.
  EXPECT_EQ(one_byte, 95u);
  EXPECT_GT(entries, 21000u);
  const char* expected[] = {"<41> <0041>",   "<20> <0020>",   "<7E> <007E>",
                            "<B0A1> <554A>", "<D6D0> <4E2D>", "<8140> <4E02>"};
  for (const char* line : expected) {
    // The line feeds on both sides make this match a whole line, not a part of one.
    EXPECT_NE(cmap.find(std::string("\n") + line + "\n"), std::string::npos) << line;
  }
  EXPECT_EQ(cmap.find("<7F>"), std::string::npos);
}

// The test for enough text: 200 counted characters, or 20 a page.
TEST(RepairReader, TooLittleTextIsAScanThatNeedsRecognition) {
  // One page needs 20 counted characters and three need 60, so 3 × 20 passes and 3 × 16 = 48
  // fails. Spaces do not count: four words of four letters, each with its space, would otherwise
  // reach 20 and pass.
  const struct Case {
    int pages;
    int letters_per_page;  // ASCII letters, in words of four
    bool enough;
  } cases[] = {
      {1, 20, true},  {1, 16, false}, {3, 20, true},  {3, 12, false},
      {3, 16, false}, {12, 20, true}, {12, 16, true},  // 12 × 16 = 192 < 200, 16 < 20
      {0, 0, false},
  };
  for (const Case& c : cases) {
    PdfBuilder builder;
    QPDFObjectHandle font = builder.add_helvetica();
    // With no pages the loop adds nothing, and a file without pages is expected to ask for
    // recognition too.
    for (int p = 0; p < c.pages; ++p) {
      std::string words;
      for (int i = 0; i < c.letters_per_page / 4; ++i) words += "abcd ";
      builder.add_text_page(font, {words});
    }
    const Result<std::string> text = read_pdf_text_repair(builder.write());
    const std::string where =
        std::to_string(c.pages) + " pages of " + std::to_string(c.letters_per_page);
    if (c.pages == 12 && c.letters_per_page == 16) {
      // 192 counted, fewer than 200 and fewer than 20 a page.
      ASSERT_FALSE(text) << where;
      EXPECT_EQ(text.error().kind, ErrorKind::NeedsOcr) << where;
      continue;
    }
    if (c.enough) {
      ASSERT_TRUE(text) << where << ": " << text.error().display();
      EXPECT_NE(text->find("abcd"), std::string::npos) << where;
    } else {
      ASSERT_FALSE(text) << where;
      EXPECT_EQ(text.error().kind, ErrorKind::NeedsOcr) << where;
      EXPECT_EQ(text.error().message, messages::kNeedsOcr) << where;
    }
  }
}

// The file with the offset after "startxref" pointing nowhere.
std::string with_wrong_table_offset(std::string pdf) {
  // The marker with its line feed is ten characters long, so at + 10 is the first digit of the
  // offset. One character replaces another, and nothing else in the file moves.
  const std::size_t at = pdf.rfind("startxref\n");
  if (at != std::string::npos) pdf.replace(at + 10, 1, "1");
  return pdf;
}

// The file with an encryption dictionary of a kind no reader knows.
std::string with_unknown_encryption(std::string pdf) {
  // Inserts just inside the trailer dictionary. The trailer comes after the objects and the table,
  // so the offsets stay right and the encryption entry is the only thing wrong.
  const std::size_t at = pdf.rfind("trailer <<");
  if (at != std::string::npos) pdf.insert(at + 10, " /Encrypt << /Filter /HomeMade /V 9 >>");
  return pdf;
}

TEST(RepairReader, DamagedAndLockedFilesGiveTheirMessages) {
  PdfBuilder text_builder;
  // 24 letters on one page are above the limit of 20, so a readable file is not reported as a
  // scan.
  text_builder.add_text_page(text_builder.add_helvetica(), {"abcd abcd abcd abcd abcd abcd"});
  const std::string good = text_builder.write();
  PdfBuilder locked_builder;
  locked_builder.add_text_page(locked_builder.add_helvetica(), {"abcd abcd abcd abcd abcd abcd"});
  const std::string locked = locked_builder.write("secret");
  PdfBuilder open_builder;
  open_builder.add_text_page(open_builder.add_helvetica(), {"abcd abcd abcd abcd abcd abcd"});
  // write() tests the pointer, not the text, so this call encrypts as well.
  const std::string encrypted_without_password = open_builder.write("");

  const struct Case {
    const char* name;
    std::string bytes;
    std::string_view message;  // empty: the text is read
  } cases[] = {
      {"not a PDF", "这不是 PDF 文件，只是一段文字", messages::kStructureDamaged},
      {"empty", "", messages::kStructureDamaged},
      {"header only", "%PDF-1.7\n%%EOF\n", messages::kStructureDamaged},
      {"password", locked, messages::kPasswordNeeded},
      {"unknown encryption", with_unknown_encryption(good), messages::kEncryptionUnsupported},
      {"encrypted, empty password", encrypted_without_password, ""},
      {"cut before its trailer", good.substr(0, good.size() * 2 / 3), messages::kStructureDamaged},
      {"wrong table offset", with_wrong_table_offset(good), ""},  // the parser rebuilds the table
  };
  for (const Case& c : cases) {
    const Result<std::string> text = read_pdf_text_repair(c.bytes);
    if (c.message.empty()) {
      ASSERT_TRUE(text) << c.name << ": " << text.error().display();
      EXPECT_NE(text->find("abcd"), std::string::npos) << c.name;
    } else {
      ASSERT_FALSE(text) << c.name;
      EXPECT_EQ(text.error().message, c.message) << c.name;
      // NeedsOcr would send the caller on to look for page images, which is no help for a damaged
      // or locked file.
      EXPECT_NE(text.error().kind, ErrorKind::NeedsOcr) << c.name;
    }
  }
}

}  // namespace
}  // namespace kovra
