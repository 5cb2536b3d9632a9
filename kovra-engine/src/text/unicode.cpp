#include <unicode/uchar.h>

#include "kovra/text.h"

namespace kovra {

bool is_alphabetic(char32_t c) {
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}

bool is_numeric(char32_t c) {
  const auto mask = U_GET_GC_MASK(static_cast<UChar32>(c));
  return (mask & (U_GC_ND_MASK | U_GC_NL_MASK | U_GC_NO_MASK)) != 0;
}

bool is_decimal_digit(char32_t c) {
  return u_charType(static_cast<UChar32>(c)) == U_DECIMAL_DIGIT_NUMBER;
}

bool is_alphanumeric(char32_t c) { return is_alphabetic(c) || is_numeric(c); }

std::u32string_view trim_white(std::u32string_view text) {
  std::size_t a = 0, b = text.size();
  while (a < b && is_white_space(text[a])) ++a;
  while (b > a && is_white_space(text[b - 1])) --b;
  return text.substr(a, b - a);
}

std::string_view trim_white(std::string_view text) {
  std::size_t a = 0;
  while (a < text.size()) {
    char32_t c;
    const std::size_t n = decode_at(text, a, c);
    if (!is_white_space(c)) break;
    a += n;
  }
  std::size_t b = text.size();
  while (b > a) {
    const std::size_t s = previous_boundary(text, b);
    char32_t c;
    decode_at(text, s, c);
    if (!is_white_space(c)) break;
    b = s;
  }
  return text.substr(a, b - a);
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& ch : out) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return out;
}

}  // namespace kovra
