/*
 * Separates text that still has to be checked from text taken as valid. utf8_valid and utf8_repair
 * step through bytes with sequence_length, whose 0 means "ill-formed here"; the first then stops,
 * while the second asks ill_formed_length how far to skip. decode_at trusts the lead byte and
 * checks no ranges, so decode_utf8 and utf8_prefix, which advance by its answer, need valid input.
 * Offsets are in bytes and counts in code points.
 */
#include <cstdint>

#include "kovra/text.h"

namespace kovra {
namespace {

// Length of the well-formed sequence at `i`, or 0 when the bytes there are ill-formed.
std::size_t sequence_length(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<std::uint8_t>(s[i]);
  if (b0 < 0x80) return 1;
  // A sequence cut off by the end of the text fails here instead of reading past it. The bounds
  // narrow the second byte where the lead byte alone doesn't rule out a bad code point.
  auto cont = [&](std::size_t k, std::uint8_t lo = 0x80, std::uint8_t hi = 0xBF) {
    if (i + k >= s.size()) return false;
    const auto b = static_cast<std::uint8_t>(s[i + k]);
    return b >= lo && b <= hi;
  };
  if (b0 >= 0xC2 && b0 <= 0xDF) return cont(1) ? 2 : 0;
  // E0 needs A0 or more because E0 A0 80 is U+0800, and anything lower fits in two bytes. ED stops
  // at 9F because ED A0 would start the surrogates. Both must be tested before the general E1 to
  // EF range, which contains ED.
  if (b0 == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
  if (b0 == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
  if (b0 >= 0xE1 && b0 <= 0xEF) return cont(1) && cont(2) ? 3 : 0;
  if (b0 == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
  if (b0 >= 0xF1 && b0 <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
  if (b0 == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
  return 0;
}

// Length of the maximal ill-formed prefix at `i` that one U+FFFD replaces (at least 1 byte).
std::size_t ill_formed_length(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<std::uint8_t>(s[i]);
  std::size_t need = b0 >= 0xF0 && b0 <= 0xF4 ? 4 : b0 >= 0xE0 && b0 <= 0xEF ? 3 : 0;
  if (need == 0) return 1;
  std::size_t n = 1;
  // E4 BD 41 gives 2: BD is a fair second byte, 41 is not, so 41 is read again as a letter. ED A0
  // 80 gives 1, and the two bytes left over then become a U+FFFD of their own.
  while (n < need && i + n < s.size() && sequence_length(s.substr(0, i + n + 1), i) == 0) {
    const auto b = static_cast<std::uint8_t>(s[i + n]);
    std::uint8_t lo = 0x80, hi = 0xBF;
    if (n == 1) {
      if (b0 == 0xE0) lo = 0xA0;
      if (b0 == 0xED) hi = 0x9F;
      if (b0 == 0xF0) lo = 0x90;
      if (b0 == 0xF4) hi = 0x8F;
    }
    if (b < lo || b > hi) break;
    ++n;
  }
  return n;
}

}  // namespace

bool utf8_valid(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = sequence_length(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string utf8_repair(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = sequence_length(text, i);
    if (n > 0) {
      out.append(text.substr(i, n));
      i += n;
    } else {
      out += "\xEF\xBF\xBD";
      i += ill_formed_length(text, i);
    }
  }
  return out;
}

// U+4E2D takes the three-byte branch: 4E2D >> 12 is 4, giving E4, and the next two groups of six
// bits give B8 and AD.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string to_utf8(std::u32string_view chars) {
  std::string out;
  out.reserve(chars.size());
  for (char32_t c : chars) append_utf8(out, c);
  return out;
}

std::size_t decode_at(std::string_view s, std::size_t i, char32_t& out) {
  const auto b0 = static_cast<std::uint8_t>(s[i]);
  char32_t c;
  std::size_t n;
  if (b0 < 0x80) {
    c = b0, n = 1;
  } else if (b0 < 0xE0) {
    c = b0 & 0x1F, n = 2;
  } else if (b0 < 0xF0) {
    c = b0 & 0x0F, n = 3;
  } else {
    c = b0 & 0x07, n = 4;
  }
  // The bound keeps reads inside `s`, yet the answer is still the length the lead byte announces.
  for (std::size_t k = 1; k < n && i + k < s.size(); ++k) {
    c = (c << 6) | (static_cast<std::uint8_t>(s[i + k]) & 0x3F);
  }
  out = c;
  return n;
}

std::size_t previous_boundary(std::string_view s, std::size_t end) {
  // For "a" followed by E4 B8 AD and `end` 4, this steps back from 3 over two continuation bytes
  // and answers 1.
  std::size_t i = end - 1;
  while (i > 0 && (static_cast<std::uint8_t>(s[i]) & 0xC0) == 0x80) --i;
  return i;
}

std::u32string decode_utf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    char32_t c;
    i += decode_at(s, i, c);
    out.push_back(c);
  }
  return out;
}

std::size_t utf8_length(std::string_view s) {
  std::size_t n = 0;
  // Each code point has exactly one byte that is not a continuation byte (10xxxxxx), so counting
  // those needs no decoding.
  for (char ch : s) n += (static_cast<std::uint8_t>(ch) & 0xC0) != 0x80;
  return n;
}

std::string_view utf8_prefix(std::string_view s, std::size_t n) {
  std::size_t end = 0;
  for (std::size_t taken = 0; taken < n && end < s.size(); ++taken) {
    char32_t ignored = 0;
    end += decode_at(s, end, ignored);
  }
  return s.substr(0, end);
}

}  // namespace kovra
