// Word 97-2003 files made byte by byte for tests and benchmarks: a document stream with a File
// Information Block and the text of its pieces, a table stream whose Clx describes them, packed
// into a compound file (compound_bytes.h).
//
//   std::string doc = doc_bytes(word_streams({wide(u"第一段\r"), narrow("caf\xE9\r")}));
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/compound_bytes.h"

namespace kovra::testing_support {

// One piece of a document: its bytes in the document stream, 8-bit or UTF-16LE.
struct WordPiece {
  std::string bytes;
  bool eight_bit = false;
  std::uint32_t chars = 0;  // 0: as many as the bytes hold
};

inline WordPiece wide(std::u16string_view text) {
  std::string bytes;
  for (const char16_t c : text) bytes += u16le(static_cast<std::uint16_t>(c));
  return {bytes};
}
inline WordPiece narrow(std::string bytes) { return {std::move(bytes), true}; }

// The FIB's fixed part: base is where cbRgFcLcb stands (csw 14, cslw 22, as Word writes).
inline constexpr std::size_t kFibBase = 36 + 2 * 14 + 4 * 22;
inline constexpr std::size_t kWordTextAt = 1024;

// A document stream holding `pieces` one after the other from byte 1024, and a table stream
// whose Clx describes them. `flags` is the FIB's flag word (0x0200: the table is 1Table).
struct WordStreams {
  std::string word;
  std::string table;
};

inline WordStreams word_streams(const std::vector<WordPiece>& pieces, std::uint16_t flags = 0x0200,
                                std::string clx_prefix = "") {
  WordStreams s;
  s.word.assign(kWordTextAt, '\0');
  set_u16(s.word, 0, 0xA5EC);
  set_u16(s.word, 10, flags);
  set_u16(s.word, 32, 14);
  set_u16(s.word, 34 + 28, 22);
  std::string cps, pcds;
  std::uint32_t cp = 0;
  for (const WordPiece& p : pieces) {
    cps += u32le(cp);
    const std::uint32_t at = static_cast<std::uint32_t>(s.word.size());
    const std::uint32_t chars =
        p.chars ? p.chars
                : static_cast<std::uint32_t>(p.eight_bit ? p.bytes.size() : p.bytes.size() / 2);
    cp += chars;
    pcds += u16le(0) + u32le(p.eight_bit ? (at * 2) | 0x40000000 : at) + u16le(0);
    s.word += p.bytes;
  }
  cps += u32le(cp);
  const std::string plc = cps + pcds;
  s.table = "table stream head" + clx_prefix + "\x02" +
            u32le(static_cast<std::uint32_t>(plc.size())) + plc;
  set_u32(s.word, kFibBase + 266, 17);
  set_u32(s.word, kFibBase + 270, static_cast<std::uint32_t>(s.table.size() - 17));
  return s;
}

// The compound file holding the streams, the table stream under `table_name`.
inline std::string doc_bytes(const WordStreams& s, std::string_view table_name = "1Table") {
  return compound_bytes({.streams = {{"WordDocument", s.word}, {std::string(table_name), s.table}}})
      .bytes;
}

}  // namespace kovra::testing_support
