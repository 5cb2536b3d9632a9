// The Word 97-2003 reader: the File Information Block, the piece table and the text it points to.

#include "legacy/word_reader.h"

#include <cstdint>
#include <string>

#include "base/byte_order.h"
#include "kovra/text.h"
#include "legacy/compound_file.h"
#include "legacy/legacy_text.h"
#include "legacy/messages.h"

namespace kovra {
namespace {

// Room for text beyond the document stream's own size before the pieces are taken to overlap
// on purpose.
constexpr std::uint64_t kPieceSlackBytes = std::uint64_t{1} << 20;

std::unexpected<Error> incomplete() {
  return fail(ErrorKind::Format, std::string(legacy_messages::kStructureIncomplete));
}
std::unexpected<Error> unknown_piece_table() {
  return fail(ErrorKind::Format, std::string(legacy_messages::kPieceTableUnknown));
}

// The piece table (PlcPcd) inside the Clx, or the reader's error.
Result<std::string_view> piece_table(std::string_view clx) {
  std::size_t p = 0;
  while (p < clx.size()) {
    const auto tag = static_cast<unsigned char>(clx[p]);
    if (tag == 1) {
      if (p + 3 > clx.size()) return incomplete();
      // Tag 1 blocks come before the piece table and are stepped over: tag byte, 2-byte length,
      // then the data. A length of 10 moves p by 13.
      p += 3 + le_u16_at(clx, p + 1);
      if (p >= clx.size()) return unknown_piece_table();
    } else if (tag == 2) {
      if (p + 5 > clx.size()) return incomplete();
      const std::size_t length = le_u32_at(clx, p + 1);
      // substr stops at the end of the Clx when the stated length is larger, so piece_text must
      // work from the size it receives.
      return clx.substr(p + 5, length);
    } else {
      return unknown_piece_table();
    }
  }
  return unknown_piece_table();
}

// The text of every piece, joined in table order, as code points.
Result<std::u32string> piece_text(std::string_view word, std::string_view table) {
  if (table.size() < 4) return incomplete();
  // The table holds n + 1 character positions of 4 bytes, then n descriptors of 8 bytes, 12n + 4
  // bytes in all. With 28 bytes n is 2, the descriptors start at 12 and 20, and their file offsets
  // are read at 14 and 22.
  const std::size_t n = (table.size() - 4) / 12;
  std::string utf8;
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t cp_start = le_u32_at(table, 4 * i);
    const std::uint32_t cp_end = le_u32_at(table, 4 * (i + 1));
    // Positions that run backwards make an empty piece; without the test the unsigned subtraction
    // would wrap to a huge count.
    const std::uint64_t chars = cp_end < cp_start ? 0 : cp_end - cp_start;
    const std::uint32_t fc = le_u32_at(table, 4 * (n + 1) + 8 * i + 2);
    const bool eight_bit = (fc & 0x40000000) != 0;
    // Bit 30 marks 8-bit text, whose stored offset is twice the real one: 0x40000800 gives byte
    // 0x400. Otherwise the offset is used as it stands and each character takes two bytes.
    const std::uint64_t start = eight_bit ? (fc >> 1) & 0x1FFFFFFF : fc;
    const std::uint64_t length = eight_bit ? chars : 2 * chars;
    // The operands are 64-bit, so the sum cannot wrap and the check holds for every 32-bit value
    // in the table.
    if (start + length > word.size()) return incomplete();
    total += length;
    // Each piece may lie inside the stream and yet many may point at the same bytes, so the
    // running total is what bounds the memory used.
    if (total > word.size() + kPieceSlackBytes) return incomplete();
    const std::string_view bytes = word.substr(start, length);
    utf8 += eight_bit ? decode_8bit_text(bytes) : utf16le_to_utf8(bytes);
  }
  return decode_utf8(utf8);
}

// `text` without trailing white space.
std::u32string_view trim_end(std::u32string_view text) {
  while (!text.empty() && is_white_space(text.back())) text.remove_suffix(1);
  return text;
}

bool has_visible(std::u32string_view text) {
  for (const char32_t c : text) {
    if (!is_white_space(c)) return true;
  }
  return false;
}

// Field instructions and the control characters that carry no text are dropped; breaks become
// paragraph ends.
std::u32string clean_text(std::u32string_view text) {
  std::u32string out;
  out.reserve(text.size());
  // One flag per open field: true inside its instructions, false inside its result; and how
  // many open fields are inside their instructions. A field nested in another's instructions is
  // part of them, its result included.
  std::vector<bool> fields;
  std::size_t in_instructions = 0;
  for (const char32_t c : text) {
    switch (c) {
      case 0x13:
        fields.push_back(true);
        ++in_instructions;
        continue;
      case 0x14:
        // Only the first separator of a field ends its instructions; a repeated one must not lower
        // the count again. A separator outside any field is just dropped.
        if (!fields.empty() && fields.back()) {
          fields.back() = false;
          --in_instructions;
        }
        continue;
      case 0x15:
        if (!fields.empty()) {
          // A field can end without a separator, still inside its instructions, and must then give
          // back its share of the count or all later text would be lost.
          if (fields.back()) --in_instructions;
          fields.pop_back();
        }
        continue;
      default:
        break;
    }
    // For 13 IF 13 PAGE 14 5 15 14 yes 15 the count goes 1, 2, 1, 0. The 5 falls at count 1 and is
    // dropped with the outer instructions, and only "yes" is kept.
    if (in_instructions > 0) continue;
    switch (c) {
      case 0x01:
      case 0x02:
      case 0x03:
      case 0x04:
      case 0x05:
      case 0x08:
      case 0x1F:
        break;
      case 0x0B:
      case 0x0C:
      case 0x0E:
        out.push_back(0x0D);
        break;
      case 0x1E:
        out.push_back(U'-');
        break;
      case 0xA0:
        out.push_back(U' ');
        break;
      default:
        // The cell mark 0x07 and the paragraph end 0x0D pass through here unchanged;
        // word_blocks_from_text depends on both.
        out.push_back(c);
    }
  }
  return out;
}

}  // namespace

// Characters gather in `buffer`, finished cells in `row`, finished rows in `table`. A 07 B 07 07
// gives cells A and B, and the last mark, directly after a cell end, closes the row. The table
// becomes a block only when a paragraph follows or the text ends, so consecutive rows share one
// table.
std::vector<WordBlock> word_blocks_from_text(std::u32string_view raw) {
  const std::u32string text = clean_text(raw);
  std::vector<WordBlock> blocks;
  std::u32string buffer;
  std::vector<std::string> row;
  WordTable table;
  bool cell_ended = false;
  auto emit_table = [&] {
    if (!table.rows.empty()) blocks.emplace_back(std::move(table));
    // A moved-from table has no guaranteed content, so it is reset before new rows are collected.
    table = WordTable{};
  };
  for (const char32_t c : text) {
    if (c == 0x0D) {
      if (!row.empty()) {
        buffer.push_back(U'\n');
      } else {
        // The pending table goes out before the paragraph to keep the blocks in document order.
        emit_table();
        blocks.emplace_back(WordParagraph{to_utf8(buffer)});
        buffer.clear();
      }
      cell_ended = false;
    } else if (c == 0x07) {
      if (cell_ended && buffer.empty()) {
        table.rows.push_back(std::move(row));
        row.clear();
        cell_ended = false;
      } else {
        row.push_back(to_utf8(trim_end(buffer)));
        buffer.clear();
        cell_ended = true;
      }
    } else {
      buffer.push_back(c);
      cell_ended = false;
    }
  }
  // Text that stops in the middle of a row still keeps the cells finished so far.
  if (!row.empty()) table.rows.push_back(std::move(row));
  emit_table();
  // Text after the last mark becomes a paragraph only if something in it is visible, while blank
  // paragraphs closed by 0x0D are kept.
  if (has_visible(buffer)) blocks.emplace_back(WordParagraph{to_utf8(buffer)});
  return blocks;
}

// The header is checked in stages, each size test covering just the next reads, so a short stream
// with the wrong signature is reported as not a Word file rather than incomplete. `w`, `t` and the
// piece table are views into the two stream results, which must outlive them.
Result<std::vector<WordBlock>> read_word97(std::string_view bytes) {
  const Result<CompoundFile> file = open_compound_file(bytes);
  if (!file) return fail(file.error());
  const Result<std::string> word_stream = read_cfb_stream(*file, "WordDocument");
  if (!word_stream) return fail(word_stream.error());
  const std::string_view w = *word_stream;

  if (w.size() < 2) return incomplete();
  if (le_u16_at(w, 0) != 0xA5EC) {
    return fail(ErrorKind::Format, std::string(legacy_messages::kNotWordFile));
  }
  if (w.size() < 12) return incomplete();
  const std::uint16_t flags = le_u16_at(w, 10);
  if (flags & 0x0100) return fail(ErrorKind::Format, std::string(legacy_messages::kWordEncrypted));
  const Result<std::string> table_stream =
      read_cfb_stream(*file, (flags & 0x0200) ? "1Table" : "0Table");
  if (!table_stream) return fail(table_stream.error());
  const std::string_view t = *table_stream;

  if (w.size() < 34) return incomplete();
  const std::size_t csw = le_u16_at(w, 32);
  if (w.size() < 36 + 2 * csw) return incomplete();
  const std::size_t cslw = le_u16_at(w, 34 + 2 * csw);
  // The offsets sit behind two arrays whose lengths the file gives, the first in 2-byte and the
  // second in 4-byte units. With counts 14 and 22, base is 36 + 28 + 88 = 152, and the Clx offset
  // and length are read at 418 and 422.
  const std::size_t base = 36 + 2 * csw + 4 * cslw;
  if (w.size() < base + 274) return incomplete();
  const std::uint64_t fc_clx = le_u32_at(w, base + 266);
  const std::uint64_t lcb_clx = le_u32_at(w, base + 270);
  // Both values are widened to 64 bits, so their sum cannot wrap past this check.
  if (fc_clx + lcb_clx > t.size()) return incomplete();
  if (lcb_clx == 0) return unknown_piece_table();

  const Result<std::string_view> pieces = piece_table(t.substr(fc_clx, lcb_clx));
  if (!pieces) return fail(pieces.error());
  const Result<std::u32string> text = piece_text(w, *pieces);
  if (!text) return fail(text.error());
  return word_blocks_from_text(*text);
}

}  // namespace kovra
