// Escaping text into XML and decoding the references of raw XML text.

#include "office/xml_text.h"

#include <cstdint>
#include <optional>

#include "kovra/regex.h"
#include "kovra/text.h"

namespace kovra {
namespace {

const Regex& reference_pattern() {
  static const Regex pattern = Regex::builtin(R"(&(#x[0-9a-fA-F]+|#\d+|lt|gt|amp|quot|apos);)");
  return pattern;
}

int digit_value(char c, unsigned base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code point a numeric reference's digits name, or nothing when the digits are not ASCII
// digits of the base, the number does not fit in 32 bits or it is not a Unicode scalar value.
std::optional<char32_t> numeric_reference(std::string_view digits, unsigned base) {
  std::uint64_t value = 0;
  for (char c : digits) {
    const int d = digit_value(c, base);
    if (d < 0) return std::nullopt;
    value = value * base + static_cast<unsigned>(d);
    if (value > 0xFFFF'FFFFu) return std::nullopt;
  }
  if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  return static_cast<char32_t>(value);
}

void append_reference(std::string& out, std::string_view name) {
  if (name == "lt") {
    out += '<';
  } else if (name == "gt") {
    out += '>';
  } else if (name == "amp") {
    out += '&';
  } else if (name == "quot") {
    out += '"';
  } else if (name == "apos") {
    out += '\'';
  } else {
    const bool hex = name.size() > 1 && name[1] == 'x';
    const std::optional<char32_t> c = numeric_reference(name.substr(hex ? 2 : 1), hex ? 16 : 10);
    if (c) append_utf8(out, *c);
  }
}

}  // namespace

std::string xml_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string xml_unescape(std::string_view text) {
  if (text.find('&') == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;
  reference_pattern().for_each(
      text,
      [&](const RegexMatch& m) {
        out.append(text, copied, m.start - copied);
        // The match is "&", the reference's name and ";".
        append_reference(out, text.substr(m.start + 1, m.end - m.start - 2));
        copied = m.end;
      },
      /*groups=*/false);
  out.append(text, copied);
  return out;
}

}  // namespace kovra
