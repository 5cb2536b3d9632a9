// kovra/text.h: text as the engine reads it. All text inside the engine is valid UTF-8; it is
// validated (or repaired with U+FFFD) where it comes in, and functions that take "valid" text do
// not check it again. Positions that the engine reports (spans, slices) count characters (code
// points), never bytes.
//
//   - UTF-8: validation and repair at the edges, encoding and decoding of code points inside;
//   - Unicode character tests used by boundary and context checks, and trimming of white space;
//   - `TextIndex`: the characters of a text and a table from byte offsets to character positions,
//     built once per text and read by every detector;
//   - `read_utf8_file`: a whole file that must hold UTF-8 text.
//
//   std::string text = utf8_valid(input) ? std::string(input) : utf8_repair(input);
//   const TextIndex index = index_text(text);      // borrows `text`
//   std::string name = text_slice(index, 0, 2);     // characters [0, 2)
//
// The character classes are kept apart on purpose: "Han" in `is_han` is the block U+4E00..U+9FFF,
// not the Han script of the patterns (`\p{Han}`); "ASCII letter or digit" is 0-9A-Za-z only;
// white space is the Unicode White_Space property.
//
// Stateless functions and plain values; safe to use from any thread (a `TextIndex` is read-only
// once built and may be shared).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "kovra/error.h"
#include "kovra/files.h"

namespace kovra {

// UTF-8 at the edges of the engine: validation and repair where text comes in, and encoding and
// decoding of code points inside.

// True when `text` is well-formed UTF-8 (no surrogates, no overlong forms, at most U+10FFFF).
bool utf8_valid(std::string_view text);

// `text` with every ill-formed sequence replaced by U+FFFD; valid text comes back unchanged.
std::string utf8_repair(std::string_view text);

// Appends the UTF-8 encoding of one code point.
void append_utf8(std::string& out, char32_t c);

// The UTF-8 text of a sequence of code points.
std::string to_utf8(std::u32string_view chars);

// The code points of valid UTF-8 text.
std::u32string decode_utf8(std::string_view valid_text);

// Decodes the code point of valid UTF-8 text that starts at byte `i`; answers its byte length.
std::size_t decode_at(std::string_view valid_text, std::size_t i, char32_t& out);

// Byte offset of the start of the code point that ends at byte `end` (exclusive), `end` > 0.
std::size_t previous_boundary(std::string_view valid_text, std::size_t end);

// Number of code points in valid UTF-8 text.
std::size_t utf8_length(std::string_view valid_text);

// The first `n` code points of valid UTF-8 text (all of it when it is shorter).
std::string_view utf8_prefix(std::string_view valid_text, std::size_t n);

// Character classes of the boundary and context tests of detection (see above).

// U+4E00..U+9FFF, the CJK characters of the code's own tests.
constexpr bool is_han(char32_t c) { return c >= 0x4E00 && c <= 0x9FFF; }
constexpr bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
constexpr bool is_ascii_letter(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}
constexpr bool is_ascii_alnum(char32_t c) { return is_ascii_digit(c) || is_ascii_letter(c); }

// The Unicode White_Space property (25 code points).
constexpr bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// A letter or digit of any script: the Alphabetic property or a numeric general category.
bool is_alphanumeric(char32_t c);
// The Alphabetic property.
bool is_alphabetic(char32_t c);
// A numeric general category (Nd, Nl, No).
bool is_numeric(char32_t c);
// A decimal digit of any script (general category Nd).
bool is_decimal_digit(char32_t c);
// A character of the Han script (what `\p{Han}` means in the patterns), which reaches beyond the
// CJK block U+4E00..U+9FFF.
bool is_han_script(char32_t c);

// The lines of `text`, split at line feeds: a carriage return right before a line feed goes with
// it, a last line without a line feed keeps all it holds, and a line feed at the very end gives no
// further, empty line. The views point into `text`.
std::vector<std::string_view> split_lines(std::string_view text);

// The text without leading and trailing white space.
std::string_view trim_white(std::string_view text);
std::u32string_view trim_white(std::u32string_view text);

// Lower-case mapping of ASCII letters only; other characters unchanged.
std::string ascii_lower(std::string_view text);

// The indexed text: the characters of a UTF-8 text and a table from each byte offset to the index
// of the character that holds it, so that byte offsets reported by the regular-expression engine
// and the matcher become character positions in constant time.

// Built once per scanned text and shared read-only by all detectors. Borrows `text`: the index
// must not outlive the string it was built from.
//
// The table from bytes to characters is kept compact: for each block of 64 bytes, one bit per
// byte that starts a character and the number of characters before the block (a quarter of a
// byte per text byte), so that the index of a long text costs little more than its characters.
struct TextIndex {
  std::u32string chars;   // character i of the text
  std::string_view text;  // the valid UTF-8 text, borrowed

  std::size_t size() const { return chars.size(); }

  // The character that holds byte `byte`; at the byte length, the character count. Requires
  // `byte` <= the byte length. Constant time.
  std::uint64_t char_at_byte(std::size_t byte) const {
    if (byte >= text.size()) return chars.size();
    const std::size_t block = byte / 64;
    const std::uint64_t upto = starts[block] & (~std::uint64_t{0} >> (63 - byte % 64));
    return chars_before[block] + static_cast<std::uint64_t>(std::popcount(upto)) - 1;
  }

  // The first byte of character `i`; at the character count, the byte length. Requires `i` <=
  // the character count. Logarithmic in the text's length.
  std::size_t byte_at_char(std::uint64_t i) const;

  std::vector<std::uint64_t> starts;        // per 64-byte block: bit j set when byte j starts one
  std::vector<std::uint64_t> chars_before;  // per 64-byte block: characters that start before it
};

// Indexes valid UTF-8 text in one pass.
TextIndex index_text(std::string_view text);
// Indexes valid UTF-8 text whose characters the caller has already decoded: `chars` must be
// exactly the characters of `text`; the index takes them over.
TextIndex index_text(std::string_view text, std::u32string chars);

// The characters [a, b) as a new UTF-8 string. Requires a <= b <= character count; any other
// range is a caller defect and throws std::out_of_range naming a, b and the count.
std::string text_slice(const TextIndex& index, std::uint64_t a, std::uint64_t b);

// A file that must hold UTF-8 text (settings, word lists, mapping tables, model vocabularies).

// The whole content of a file that must be UTF-8 text: as `read_file` (kovra/files.h: a regular
// file of at most `max_bytes` bytes), and a `Format` error "stream did not contain valid UTF-8"
// when the content is not valid UTF-8.
Result<std::string> read_utf8_file(const std::filesystem::path& path,
                                   std::size_t max_bytes = kDefaultMaxFileBytes);

}  // namespace kovra
