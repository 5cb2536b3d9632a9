// UTF-8 at the edges of the engine: validation and repair where text comes in, and encoding and
// decoding of code points inside. Everything inside the engine is valid UTF-8; functions that take
// "valid" text do not check it again.
#pragma once

#include <string>
#include <string_view>

namespace kovra {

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

}  // namespace kovra
