/*
 * Answers character-class questions from ICU's Unicode data, and trims, splits and lower-cases
 * text. Trimmed texts and lines are views into the caller's buffer, which must outlive them; the
 * lower-cased text is a fresh string.
 */
#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <string_view>
#include <vector>

#include "kovra/text.h"

namespace kovra {

bool is_alphabetic(char32_t c) {
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}

bool is_numeric(char32_t c) {
  // The mask has one bit set, for the character's general category, so a single AND tests all
  // three number categories.
  const auto mask = U_GET_GC_MASK(static_cast<UChar32>(c));
  return (mask & (U_GC_ND_MASK | U_GC_NL_MASK | U_GC_NO_MASK)) != 0;
}

bool is_decimal_digit(char32_t c) {
  return u_charType(static_cast<UChar32>(c)) == U_DECIMAL_DIGIT_NUMBER;
}

bool is_alphanumeric(char32_t c) { return is_alphabetic(c) || is_numeric(c); }

bool is_han_script(char32_t c) {
  if (c >= 0x4E00 && c <= 0x9FFF) return true;
  // The Han script has no characters below U+2E80, so Latin text skips the ICU lookup.
  if (c < 0x2E80) return false;
  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &status);
  return U_SUCCESS(status) && script == USCRIPT_HAN;
}

std::u32string_view trim_white(std::u32string_view text) {
  std::size_t a = 0, b = text.size();
  while (a < b && is_white_space(text[a])) ++a;
  while (b > a && is_white_space(text[b - 1])) --b;
  return text.substr(a, b - a);
}

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t feed = text.find('\n');
    std::string_view line = text.substr(0, feed);
    // A last line without a feed keeps a trailing '\r': "a\r\nb\r" gives "a" and "b\r". A final
    // feed adds no empty line.
    if (feed == std::string_view::npos) {
      text = {};
    } else {
      text.remove_prefix(feed + 1);
      if (line.ends_with('\r')) line.remove_suffix(1);
    }
    lines.push_back(line);
  }
  return lines;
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
    // Steps back a whole character, since white space such as U+3000 takes three bytes.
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
    // Bytes of multi-byte UTF-8 characters lie outside A-Z, so they pass unchanged.
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return out;
}

}  // namespace kovra
