#include "mask/placeholder_forms.h"

#include "kovra/text.h"

namespace kovra {
namespace {

// Byte length of a bracket of the three forms at `pos`; 0 when none.
std::size_t bracket_at(std::string_view text, std::size_t pos, char ascii, std::string_view corner,
                       std::string_view wide) {
  if (pos >= text.size()) return 0;
  if (text[pos] == ascii) return 1;
  const std::string_view rest = text.substr(pos);
  if (rest.starts_with(corner)) return corner.size();
  if (rest.starts_with(wide)) return wide.size();
  return 0;
}

std::size_t closing_bracket_at(std::string_view text, std::size_t pos) {
  return bracket_at(text, pos, ']', "】", "］");
}

// Advances `pos` over the characters that `accept` takes; answers the text passed over.
template <class Accept>
std::string_view take_while(std::string_view text, std::size_t& pos, Accept&& accept) {
  const std::size_t from = pos;
  while (pos < text.size()) {
    char32_t c = 0;
    const std::size_t len = decode_at(text, pos, c);
    if (!accept(c)) break;
    pos += len;
  }
  return text.substr(from, pos - from);
}

bool white(char32_t c) { return is_white_space(c); }
bool digit(char32_t c) { return is_decimal_digit(c); }
bool han(char32_t c) { return is_han_script(c); }
bool letter(char32_t c) { return is_ascii_letter(c); }
bool name_char(char32_t c) { return is_ascii_letter(c) || is_han_script(c); }

}  // namespace

std::size_t opening_bracket_at(std::string_view text, std::size_t pos) {
  return bracket_at(text, pos, '[', "【", "［");
}

std::optional<LoosePlaceholder> parse_loose_placeholder(std::string_view text, std::size_t pos) {
  // The name takes no digit and no white space, so each part is simply the longest run of its
  // characters: no other split of the text can match.
  take_while(text, pos, white);
  const std::string_view name = take_while(text, pos, name_char);
  if (name.empty()) return std::nullopt;
  take_while(text, pos, white);
  const std::string_view digits = take_while(text, pos, digit);
  if (digits.empty()) return std::nullopt;
  take_while(text, pos, white);
  const std::size_t close = closing_bracket_at(text, pos);
  if (close == 0) return std::nullopt;
  return LoosePlaceholder{name, digits, pos + close};
}

std::optional<StrictPlaceholder> parse_strict_placeholder(std::string_view key) {
  if (!key.starts_with('[') || !key.ends_with(']')) return std::nullopt;
  const std::string_view inner = key.substr(1, key.size() - 2);
  std::size_t pos = 0;
  std::string_view name = take_while(inner, pos, han);
  if (name.empty()) name = take_while(inner, pos, letter);
  if (name.empty()) return std::nullopt;
  const std::string_view digits = take_while(inner, pos, digit);
  if (digits.empty() || pos != inner.size()) return std::nullopt;
  return StrictPlaceholder{name, digits};
}

namespace {

// True for the first byte of an opening bracket form.
bool may_open(char byte) { return byte == '[' || byte == '\xE3' || byte == '\xEF'; }

}  // namespace

std::vector<KnownPlaceholder> find_known_placeholders(std::string_view text,
                                                      const MaskSession& session) {
  std::vector<KnownPlaceholder> found;
  if (session.entries.empty()) return found;
  std::string key;
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (!may_open(text[pos])) {
      ++pos;
      continue;
    }
    const std::size_t open = opening_bracket_at(text, pos);
    if (open == 0) {
      ++pos;
      continue;
    }
    const std::optional<LoosePlaceholder> match = parse_loose_placeholder(text, pos + open);
    if (!match) {
      pos += open;
      continue;
    }
    key.clear();
    key.push_back('[');
    key.append(match->name);
    key.append(match->digits);
    key.push_back(']');
    if (const auto it = session.entries.find(key); it != session.entries.end()) {
      found.push_back({pos, match->end, &it->second});
    }
    pos = match->end;  // an unknown placeholder stays as written
  }
  return found;
}

}  // namespace kovra
