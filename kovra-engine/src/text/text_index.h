// The indexed text every detector reads: the characters of a UTF-8 text and a table from each
// byte offset to the index of the character that holds it, so that byte offsets reported by the
// regular-expression engine and the matcher become character positions in constant time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kovra {

// Built once per scanned text and shared read-only by all detectors. Borrows `text`: the index
// must not outlive the string it was built from.
struct TextIndex {
  std::u32string chars;                     // character i of the text
  std::vector<std::uint64_t> byte_to_char;  // byte length + 1 entries; last = character count
  std::string_view text;                    // the valid UTF-8 text, borrowed

  std::size_t size() const { return chars.size(); }
  // The character that holds byte `byte`; at the byte length, the character count.
  std::uint64_t char_at_byte(std::size_t byte) const { return byte_to_char[byte]; }
};

// Indexes valid UTF-8 text in one pass.
TextIndex index_text(std::string_view text);

// The characters [a, b) as a new UTF-8 string. Requires a <= b <= character count; any other
// range is a caller defect and throws std::out_of_range naming a, b and the count.
std::string text_slice(const TextIndex& index, std::uint64_t a, std::uint64_t b);

}  // namespace kovra
