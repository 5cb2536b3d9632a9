// UTF-16 and windows-1252 text of the 97-2003 formats.

#include "legacy/legacy_text.h"

#include <array>
#include <cstdint>

#include "kovra/text.h"

namespace kovra {
namespace {

// Pairs of bytes are read as 16-bit units in the given byte order. Halving the size drops an odd
// last byte, so unit() never reads past the end.
std::string utf16_to_utf8(std::string_view bytes, bool little_endian) {
  std::string out;
  // This is only a first guess of 1.5 bytes per unit; text that needs three bytes per unit still
  // fits because the string grows.
  out.reserve(bytes.size() / 2 * 3 / 2 + 1);
  const std::size_t units = bytes.size() / 2;
  auto unit = [&](std::size_t i) -> char32_t {
    const auto a = static_cast<unsigned char>(bytes[2 * i]);
    const auto b = static_cast<unsigned char>(bytes[2 * i + 1]);
    return little_endian ? (char32_t{b} << 8 | a) : (char32_t{a} << 8 | b);
  };
  for (std::size_t i = 0; i < units; ++i) {
    const char32_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
      const char32_t next = unit(i + 1);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        // A valid pair joins into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600. The extra increment skips the low half, which would otherwise come out as
        // U+FFFD.
        append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00));
        ++i;
        continue;
      }
    }
    // Only the unpaired unit is replaced; the unit after it is decoded on its own in the next
    // round.
    append_utf8(out, (u >= 0xD800 && u <= 0xDFFF) ? char32_t{0xFFFD} : u);
  }
  return out;
}

// Code points of the bytes 0x80..0x9F; the others map to themselves.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

std::string utf16le_to_utf8(std::string_view bytes) { return utf16_to_utf8(bytes, true); }
std::string utf16be_to_utf8(std::string_view bytes) { return utf16_to_utf8(bytes, false); }

std::string decode_8bit_text(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return utf8_repair(bytes.substr(3));
  if (bytes.starts_with("\xFF\xFE")) return utf16le_to_utf8(bytes.substr(2));
  if (bytes.starts_with("\xFE\xFF")) return utf16be_to_utf8(bytes.substr(2));
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out.push_back(c);
    } else if (b < 0xA0) {
      append_utf8(out, kWindows1252High[b - 0x80]);
    } else {
      // From 0xA0 up the byte value is the code point, so 0xE9 becomes U+00E9, two bytes in UTF-8.
      append_utf8(out, b);
    }
  }
  return out;
}

}  // namespace kovra
