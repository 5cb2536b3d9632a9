// Character classes used by the boundary and context tests of detection. The classes are kept
// apart on purpose: "Han" here is the block U+4E00..U+9FFF, not the Han script of the patterns;
// "ASCII letter or digit" is 0-9A-Za-z only; white space is the Unicode White_Space property.
#pragma once

#include <string>
#include <string_view>

namespace kovra {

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

// The text without leading and trailing white space.
std::string_view trim_white(std::string_view text);
std::u32string_view trim_white(std::u32string_view text);

// Lower-case mapping of ASCII letters only; other characters unchanged.
std::string ascii_lower(std::string_view text);

}  // namespace kovra
