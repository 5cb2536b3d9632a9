/*
 * Checks how Word 97-2003 text becomes paragraphs and tables, and how read_word97 finds that text
 * through the piece table. The first test feeds characters straight to word_blocks_from_text; the
 * others build a document stream and a table stream with word_streams, often patch a few bytes,
 * and pack them with doc_bytes. The patches use fixed offsets, so they depend on the layout
 * word_streams writes: 17 bytes of filler in the table stream, then the Clx.
 */
#include "legacy/word_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kovra/text.h"
#include "legacy/messages.h"
#include "support/compound_bytes.h"
#include "support/word_bytes.h"

namespace kovra {
namespace {

using testing_support::compound_bytes;
using testing_support::doc_bytes;
using testing_support::narrow;
using testing_support::set_u16;
using testing_support::set_u32;
using testing_support::u16le;
using testing_support::u32le;
using testing_support::wide;
using testing_support::word_streams;
using testing_support::WordPiece;
using testing_support::WordStreams;
// From this base, offset 266 holds where the Clx starts in the table stream and offset 270 its
// length, four bytes each.
constexpr std::size_t kBase = testing_support::kFibBase;
constexpr std::size_t kTextAt = testing_support::kWordTextAt;

// Blocks written compactly: a paragraph as its text, a table as rows of cells joined by '|' and
// rows by '/', in brackets.
std::string describe(const std::vector<WordBlock>& blocks) {
  // Quotes and brackets keep empty blocks visible: an empty paragraph shows as two quotes, while
  // no blocks at all give an empty string.
  std::string out;
  for (const WordBlock& b : blocks) {
    if (!out.empty()) out += " + ";
    if (const auto* p = std::get_if<WordParagraph>(&b)) {
      out += "\"" + p->text + "\"";
      continue;
    }
    out += "[";
    const WordTable& t = std::get<WordTable>(b);
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
      if (r) out += "/";
      for (std::size_t c = 0; c < t.rows[r].size(); ++c) out += (c ? "|" : "") + t.rows[r][c];
    }
    out += "]";
  }
  return out;
}

TEST(WordReaderTest, TextBecomesParagraphsAndTables) {
  struct Case {
    std::u32string text;
    std::string expected;
  };
  // A cell mark with no text before it ends the row if the row already has a cell; at the start of
  // a row it is an empty cell. So in 甲\a\a\a丙\a\a the second mark ends the first row, the third
  // makes an empty cell, and 丙 lands in the second column: [甲/|丙]. Cells lose trailing white space
  // but keep leading spaces. An unclosed field swallows everything after it, paragraph marks
  // included.
  const Case cases[] = {
      {U"", ""},
      {U"一\r二\r\r", "\"一\" + \"二\" + \"\""},
      {U"一\r二\r\r  尾 ", "\"一\" + \"二\" + \"\" + \"  尾 \""},
      {U"一\r \t", "\"一\""},
      // Fields: only the result of a hyperlink stays; a field inside another's instructions
      // goes with them; a separator or end without an open field is ignored.
      {U"见\x13 HYPERLINK \"http://x\" \x14链接\x15。\r", "\"见链接。\""},
      {U"\x13 IF \x13 PAGE \x14 1\x15 \x14结果\x15\r", "\"结果\""},
      {U"a\x14"
       U"b\x15"
       U"c\r",
       "\"abc\""},
      {U"\x13未关闭的字段\r后文\r", ""},
      // Breaks end paragraphs; marks without text are dropped; special characters mapped.
      {U"行一\x0B行二\x0C页\x0E栏\r", "\"行一\" + \"行二\" + \"页\" + \"栏\""},
      {U"a\x01\x02\x03\x04\x05\x08\x1F"
       U"b\r",
       "\"ab\""},
      {U"x\x1Ey\u00A0z\t\r", "\"x-y z\t\""},
      // Tables: a cell mark after each cell, a row-end mark after each row.
      {U"甲\a乙\a\a丙\a丁\a\a后\r", "[甲|乙/丙|丁] + \"后\""},
      {U"甲\a\a乙\a\a", "[甲/乙]"},
      // An empty cell mid-row reads as the row's end.
      {U"甲\a\a丙\a\a", "[甲/丙]"},
      {U"甲\a\a\a丙\a\a", "[甲/|丙]"},
      {U"甲\a\a丙\a", "[甲/丙]"},
      // A paragraph mark in a row's first cell ends the table; in a later cell it is a line.
      {U"甲\a乙\a\a第一段\r丙\a", "[甲|乙] + \"第一段\" + [丙]"},
      {U"甲\a乙一\r乙二\a\a", "[甲|乙一\n乙二]"},
      {U"  甲 \n\t\a\a", "[  甲]"},
      {U"甲\a  乙 \r\a\a", "[甲|  乙]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(describe(word_blocks_from_text(c.text)), c.expected) << to_utf8(c.text);
  }
}

TEST(WordReaderTest, ReadsEveryPieceAs8BitOrUtf16Text) {
  struct Case {
    const char* what;
    std::vector<WordPiece> pieces;
    std::string expected;
  };
  // A byte-order mark at the start of an 8-bit piece overrides windows-1252. The UTF-16LE string
  // needs its explicit length of 6, since its last byte is zero.
  const Case cases[] = {
      {"one UTF-16 piece", {wide(u"张三\r电话\r")}, "\"张三\" + \"电话\""},
      {"pieces joined in table order", {wide(u"合"), narrow("ab"), wide(u"同\r")}, "\"合ab同\""},
      {"windows-1252", {narrow("\x80 \x81 \x93q\x94 \xE9\r")}, "\"\u20AC \u0081 \u201Cq\u201D é\""},
      {"a UTF-8 mark", {narrow("\xEF\xBB\xBF\xE4\xB8\xAD\r")}, "\"中\""},
      {"a UTF-16LE mark", {narrow(std::string("\xFF\xFE\x2D\x4E\r\0", 6))}, "\"中\""},
      {"an unpaired surrogate",
       {wide(u"a\xD800"
             u"b\r")},
       "\"a\uFFFDb\""},
      {"a piece whose end is before its start", {wide(u"ab\r"), wide(u"x")}, "\"ab\""},
      {"no pieces", {}, ""},
  };
  for (const Case& c : cases) {
    std::vector<WordPiece> pieces = c.pieces;
    WordStreams s = word_streams(pieces);
    if (std::string_view(c.what) == "a piece whose end is before its start") {
      // The second piece's end position below its start: no characters.
      const std::size_t plc = s.table.size() - (3 * 4 + 2 * 8);
      set_u32(s.table, plc + 8, 1);
    }
    const Result<std::vector<WordBlock>> blocks = read_word97(doc_bytes(s));
    ASSERT_TRUE(blocks) << c.what << ": " << blocks.error().display();
    EXPECT_EQ(describe(*blocks), c.expected) << c.what;
  }
}

TEST(WordReaderTest, DamagedFilesFailWithTheirMessages) {
  const std::string incomplete(legacy_messages::kStructureIncomplete);
  const std::string unknown(legacy_messages::kPieceTableUnknown);
  const WordStreams good = word_streams({wide(u"正文\r")});
  struct Case {
    const char* what;
    std::string bytes;
    std::string message;
  };
  auto with_word = [&](std::string word) {
    WordStreams s = good;
    s.word = std::move(word);
    return doc_bytes(s);
  };
  // Four bytes are written even where the field has two, so a patch at 0 or 10 also clears the two
  // bytes after the field.
  auto patched_word = [&](std::size_t at, std::uint32_t v) {
    std::string w = good.word;
    set_u32(w, at, v);
    return with_word(w);
  };
  WordStreams big_csw = good;
  // The count at offset 32 is in 16-bit words, so 0xFFFF claims 131,070 bytes, far more than the
  // stream holds.
  set_u16(big_csw.word, 32, 0xFFFF);
  WordStreams cut_fib = good;
  // The Clx length occupies offsets 270 to 273, so this size cuts off its last byte.
  cut_fib.word.resize(kBase + 273);
  // The Prc is tag 1, a 16-bit length of 2 and two data bytes. The Clx starts at 17, so its length
  // sits at 18, where the next case overwrites it.
  WordStreams prc_only = word_streams({wide(u"x")}, 0x0200, std::string("\x01\x02\x00", 3) + "ab");
  WordStreams prc_overrun = prc_only;
  set_u16(prc_overrun.table, 18, 0x7FFF);
  WordStreams other_tag = word_streams({wide(u"x")}, 0x0200, "\x07");
  WordStreams short_pcdt = good;
  // A Clx of 3 bytes holds the piece table's tag and only two of its four length bytes.
  set_u32(short_pcdt.word, kBase + 270, 3);
  WordStreams tiny_plc = good;
  // Without a Prc, offset 18 is the piece table's own length, just after its tag at 17.
  set_u32(tiny_plc.table, 18, 3);
  WordStreams prc_last = good;
  // An empty Prc fills the 3-byte Clx exactly, so the walk ends cleanly but without a piece table;
  // that gives a different message from a Prc cut inside its length.
  prc_last.table = std::string("table stream head\x01\x00\x00", 20);
  set_u32(prc_last.word, kBase + 270, 3);
  WordStreams truncated_prc = good;
  truncated_prc.table = "table stream head\x01\x05";
  set_u32(truncated_prc.word, kBase + 270, 2);
  // The flags at offset 10 hold 0x0100 for encryption and 0x0200 for the choice of 1Table, so
  // 0x0300 keeps the table choice and writing 0 makes the reader look for 0Table. The cuts at 11
  // and 33 bytes each leave one byte of a two-byte field.
  const Case cases[] = {
      {"not a compound file", "PK\x03\x04", std::string(legacy_messages::kNotCompoundFile)},
      {"no document stream", compound_bytes({.streams = {{"1Table", "x"}}}).bytes,
       "文件里缺少 WordDocument"},
      {"document stream of one byte", with_word("\xEC"), incomplete},
      {"another identifier", patched_word(0, 0xA5DC), "不是有效的 Word 97-2003 文件"},
      {"FIB cut before its flags", with_word(good.word.substr(0, 11)), incomplete},
      {"encrypted", patched_word(10, 0x0300), "文件设置了打开密码，请先在 Word 里取消密码"},
      {"table stream missing (1Table)", doc_bytes(good, "0Table"), "文件里缺少 1Table"},
      {"table stream missing (0Table)", patched_word(10, 0), "文件里缺少 0Table"},
      {"FIB cut before csw", with_word(good.word.substr(0, 33)), incomplete},
      {"csw beyond the stream", doc_bytes(big_csw), incomplete},
      {"FIB cut before the Clx fields", doc_bytes(cut_fib), incomplete},
      {"Clx beyond the table stream", patched_word(kBase + 266, 0xFFFFFF00), incomplete},
      {"Clx length 0", patched_word(kBase + 270, 0), unknown},
      {"a Prc and no piece table", doc_bytes(prc_overrun), unknown},
      {"a Prc that is the Clx's last element", doc_bytes(prc_last), unknown},
      {"a Prc cut short", doc_bytes(truncated_prc), incomplete},
      {"an element of another kind", doc_bytes(other_tag), unknown},
      {"piece table header cut short", doc_bytes(short_pcdt), incomplete},
      {"piece table under 4 bytes", doc_bytes(tiny_plc), incomplete},
      {"piece beyond the stream", doc_bytes(word_streams({{u16le('a'), false, 10'000}})),
       incomplete},
      {"8-bit piece beyond the stream", doc_bytes(word_streams({{"a", true, 10'000}})), incomplete},
  };
  for (const Case& c : cases) {
    const Result<std::vector<WordBlock>> blocks = read_word97(c.bytes);
    ASSERT_FALSE(blocks) << c.what;
    EXPECT_EQ(blocks.error().message, c.message) << c.what;
  }
  // A Prc before the piece table is skipped.
  const Result<std::vector<WordBlock>> with_prc = read_word97(doc_bytes(prc_only));
  ASSERT_TRUE(with_prc) << with_prc.error().display();
  EXPECT_EQ(describe(*with_prc), "\"x\"");
}

TEST(WordReaderTest, PieceTablesOfFourToFifteenBytesHoldNoText) {
  for (std::uint32_t length = 4; length <= 15; ++length) {
    WordStreams s = word_streams({wide(u"正文\r")});
    // A table of n pieces takes 12n + 4 bytes, so one piece needs 16 and lengths 4 to 15 come out
    // as zero pieces. That is an empty document, whereas a length under 4 is an error.
    set_u32(s.table, 18, length);
    const Result<std::vector<WordBlock>> blocks = read_word97(doc_bytes(s));
    ASSERT_TRUE(blocks) << length << ": " << blocks.error().display();
    EXPECT_TRUE(blocks->empty()) << length;
  }
}

TEST(WordReaderTest, PiecesThatRepeatOneRangeCannotGrowTheTextWithoutBound) {
  // 200,000 pieces, each pointing at the same 20,000 characters: 8 GB of text if read.
  const std::size_t pieces = 200'000;
  // The shared range is real text inside the stream, so no single piece is out of bounds and only
  // the total can make the reader refuse.
  WordStreams s = word_streams({wide(std::u16string(20'000, u'字'))});
  const std::uint32_t at = kTextAt;
  std::string cps, pcds;
  // The last position is 4,000,000,000, which still fits in 32 bits; many more pieces or longer
  // ones would wrap and no longer rise.
  for (std::size_t i = 0; i <= pieces; ++i) cps += u32le(static_cast<std::uint32_t>(i * 20'000));
  for (std::size_t i = 0; i < pieces; ++i) pcds += u16le(0) + u32le(at) + u16le(0);
  const std::string plc = cps + pcds;
  s.table = "table stream head\x02" + u32le(static_cast<std::uint32_t>(plc.size())) + plc;
  // The Clx is now 2,400,009 bytes: a tag, a 4-byte length and 2,400,004 bytes of positions and
  // descriptors. Without this update the header would still give the length of the one-piece
  // table.
  set_u32(s.word, kBase + 270, static_cast<std::uint32_t>(s.table.size() - 17));
  const Result<std::vector<WordBlock>> blocks = read_word97(doc_bytes(s));
  ASSERT_FALSE(blocks);
  EXPECT_EQ(blocks.error().message, legacy_messages::kStructureIncomplete);
}

}  // namespace
}  // namespace kovra
