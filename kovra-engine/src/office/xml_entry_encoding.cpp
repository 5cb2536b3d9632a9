/*
 * Runs a callback over an XML entry and keeps the byte form the entry came in. Bytes that pass as
 * UTF-8 go straight to the callback. For the rest, the opening bytes pick a byte order, the body
 * is decoded strictly to UTF-8, and the callback's result is encoded back in that order. A failed
 * step returns nothing before the callback has run.
 */
#include "office/xml_entry_encoding.h"

#include "kovra/text.h"

namespace kovra {
namespace {

enum class Endian { Little, Big };

struct Utf16Form {
  Endian endian = Endian::Little;
  bool has_mark = false;
};

std::optional<Utf16Form> utf16_form(std::string_view b) {
  if (b.starts_with("\xFF\xFE")) return Utf16Form{Endian::Little, true};
  if (b.starts_with("\xFE\xFF")) return Utf16Form{Endian::Big, true};
  // The length 4 is spelled out because the literals hold NULs: without it a view would end at the
  // first NUL, and the big-endian one would be empty and match any input.
  if (b.starts_with(std::string_view("<\0?\0", 4))) return Utf16Form{Endian::Little, false};
  if (b.starts_with(std::string_view("\0<\0?", 4))) return Utf16Form{Endian::Big, false};
  return std::nullopt;
}

// An odd byte count or an unpaired surrogate fails the whole text rather than being replaced.
std::optional<std::string> utf16_to_utf8(std::string_view b, Endian endian) {
  if (b.size() % 2 != 0) return std::nullopt;
  const auto unit = [&](std::size_t i) -> char32_t {
    const auto lo = static_cast<unsigned char>(b[endian == Endian::Little ? i : i + 1]);
    const auto hi = static_cast<unsigned char>(b[endian == Endian::Little ? i + 1 : i]);
    return static_cast<char32_t>(hi << 8 | lo);
  };
  std::string out;
  out.reserve(b.size());
  for (std::size_t i = 0; i < b.size(); i += 2) {
    char32_t c = unit(i);
    if (c >= 0xDC00 && c <= 0xDFFF) return std::nullopt;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 2 >= b.size()) return std::nullopt;
      const char32_t low = unit(i + 2);
      if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; the extra step then skips the
      // low half.
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    }
    append_utf8(out, c);
  }
  return out;
}

void append_unit(std::string& out, char32_t unit, Endian endian) {
  const char lo = static_cast<char>(unit & 0xFF);
  const char hi = static_cast<char>(unit >> 8);
  if (endian == Endian::Little) {
    out.push_back(lo);
    out.push_back(hi);
  } else {
    out.push_back(hi);
    out.push_back(lo);
  }
}

std::string utf8_to_utf16(std::string_view text, Endian endian) {
  std::string out;
  out.reserve(text.size() * 2);
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    i += decode_at(text, i, c);
    // The reverse split: 0x1F600 leaves 0xF600, whose upper bits give D83D and low ten bits DE00.
    if (c >= 0x10000) {
      c -= 0x10000;
      append_unit(out, 0xD800 + (c >> 10), endian);
      append_unit(out, 0xDC00 + (c & 0x3FF), endian);
    } else {
      append_unit(out, c, endian);
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> rewrite_in_own_encoding(
    std::string_view bytes, const std::function<std::string(std::string_view)>& rewrite) {
  if (utf8_valid(bytes)) return rewrite(bytes);
  const std::optional<Utf16Form> form = utf16_form(bytes);
  if (!form) return std::nullopt;
  // The callback does not see the mark; it is put back from the original bytes below.
  const std::string_view body = form->has_mark ? bytes.substr(2) : bytes;
  const std::optional<std::string> text = utf16_to_utf8(body, form->endian);
  if (!text) return std::nullopt;
  std::string out;
  if (form->has_mark) out.append(bytes.substr(0, 2));
  out += utf8_to_utf16(rewrite(*text), form->endian);
  return out;
}

}  // namespace kovra
