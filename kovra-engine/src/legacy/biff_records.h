// Walking the records of an Excel 97-2003 workbook stream (BIFF8): each record is a 16-bit type,
// a 16-bit length and that many bytes of data. Data longer than one record goes on in CONTINUE
// records that directly follow it; `ContinuedBytes` reads such data as one run of bytes, and
// reads the strings that BIFF8 splits over it.
//
//   BiffCursor cursor(stream, 0);
//   while (true) {
//     Result<std::optional<BiffRecord>> record = cursor.next();
//     if (!record) return fail(record.error());   // a record cut off by the end of the stream
//     if (!*record) break;                         // the end of the stream
//     if ((*record)->type == kBiffSst) {
//       ContinuedBytes bytes = cursor.with_continues(**record);
//       ...
//     }
//   }
//
// Every read is checked against the data it reads from: nothing reads past a record, and a
// cursor only moves forward, so a walk ends after at most one step per four bytes of the stream.
// Borrow the stream's bytes, which must outlive them; not shared between threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kovra/error.h"

namespace kovra {

// Record types the workbook reader looks at.
inline constexpr std::uint16_t kBiffBof = 0x0809;
inline constexpr std::uint16_t kBiffEof = 0x000A;
inline constexpr std::uint16_t kBiffContinue = 0x003C;
inline constexpr std::uint16_t kBiffFilePass = 0x002F;
inline constexpr std::uint16_t kBiffDateMode = 0x0022;
inline constexpr std::uint16_t kBiffFormat = 0x041E;
inline constexpr std::uint16_t kBiffXf = 0x00E0;
inline constexpr std::uint16_t kBiffBoundSheet = 0x0085;
inline constexpr std::uint16_t kBiffSst = 0x00FC;
inline constexpr std::uint16_t kBiffLabelSst = 0x00FD;
inline constexpr std::uint16_t kBiffLabel = 0x0204;
inline constexpr std::uint16_t kBiffRString = 0x00D6;
inline constexpr std::uint16_t kBiffNumber = 0x0203;
inline constexpr std::uint16_t kBiffRk = 0x027E;
inline constexpr std::uint16_t kBiffMulRk = 0x00BD;
inline constexpr std::uint16_t kBiffBoolErr = 0x0205;
inline constexpr std::uint16_t kBiffFormula = 0x0006;
inline constexpr std::uint16_t kBiffString = 0x0207;

// One record: its type, its data (borrowed from the stream) and where its header starts.
struct BiffRecord {
  std::uint16_t type = 0;
  std::string_view data;
  std::size_t offset = 0;
};

// Little-endian fields of a record's data; nothing when the field passes the end.
std::optional<std::uint16_t> biff_u16(std::string_view data, std::size_t at);
std::optional<std::uint32_t> biff_u32(std::string_view data, std::size_t at);
std::optional<double> biff_f64(std::string_view data, std::size_t at);

// Bytes that run over a record's data and the data of the CONTINUE records after it, read from
// the front. A read that would pass the last byte fails (answers nothing or false) and leaves
// the position where it was not defined; callers give up on the whole value then.
class ContinuedBytes {
 public:
  explicit ContinuedBytes(std::vector<std::string_view> fragments);

  std::optional<std::uint8_t> u8();
  std::optional<std::uint16_t> u16();
  std::optional<std::uint32_t> u32();
  // Skips `count` bytes, across record boundaries.
  bool skip(std::size_t count);

  // `count` characters of a BIFF8 string whose first part is compressed (one byte a character,
  // the low byte of UTF-16) or not (two bytes, UTF-16LE) as `wide` says, appended to `utf16le`
  // as UTF-16LE. A string cut by a record boundary goes on after a new flags byte, whose lowest
  // bit says how the rest is stored.
  bool characters(std::size_t count, bool wide, std::string& utf16le);

  // True when every byte has been read. Moves past the records that are used up, so that a
  // string read next starts at the front of the next record.
  bool at_end();

 private:
  // Moves past exhausted fragments; false when none is left.
  bool settle();

  std::vector<std::string_view> fragments_;
  std::size_t fragment_ = 0;
  std::size_t position_ = 0;
};

// An unformatted string with a 16-bit character count (XLUnicodeString: count, flags,
// characters), as UTF-8; nothing when it runs past the bytes.
std::optional<std::string> read_biff_string(ContinuedBytes& bytes);

// The records of a stream from a start offset up to an end offset, in order.
class BiffCursor {
 public:
  BiffCursor(std::string_view stream, std::size_t start, std::size_t end);

  // The next record; nothing at the end. A record whose header or data passes the end fails
  // with the damaged-workbook text.
  Result<std::optional<BiffRecord>> next();

  // The data of `record` and of every CONTINUE record that directly follows it; moves past
  // those. A CONTINUE record cut off by the end is left for `next` to report.
  ContinuedBytes with_continues(const BiffRecord& record);

 private:
  std::string_view stream_;
  std::size_t position_;
  std::size_t end_;
};

}  // namespace kovra
