#include "engine/reflow_choice.h"

#include <cstddef>

#include "kovra/text.h"

namespace kovra {
namespace {

// The paragraph rule: at least this many paragraphs, and 6 in 10 of them ending like prose.
constexpr std::size_t kMinParagraphs = 8;

// Splits at every blank line ("\n\n", or "\n\r\n" where lines end in CR LF) and counts the
// non-blank pieces and those ending in a Han character or an ASCII letter or digit.
bool looks_like_hard_wrapped_paragraphs(std::u32string_view chars) {
  std::size_t pieces = 0, prose_ends = 0;
  auto count = [&](std::u32string_view piece) {
    piece = trim_white(piece);
    if (piece.empty()) return;
    ++pieces;
    if (is_han(piece.back()) || is_ascii_alnum(piece.back())) ++prose_ends;
  };
  std::size_t begin = 0;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (chars[i] != U'\n') continue;
    std::size_t next = i + 1;
    if (next < chars.size() && chars[next] == U'\r') ++next;
    if (next < chars.size() && chars[next] == U'\n') {
      count(chars.substr(begin, i - begin));
      begin = next + 1;
      i = next;
    }
  }
  count(chars.substr(begin));
  return pieces >= kMinParagraphs && 10 * prose_ends >= 6 * pieces;
}

// Collapses every break made of blank lines (a line feed followed by a run of line feeds,
// U+3000 and spaces that holds another line feed) into a single line feed. Carriage returns
// count with the run, so CR LF blank lines collapse the same way.
Reflowed compact_blank_lines(std::u32string_view chars) {
  Reflowed out;
  out.text.reserve(chars.size());
  std::size_t i = 0;
  while (i < chars.size()) {
    // Everything up to and with the next line feed is copied as one run.
    const std::size_t feed = chars.find(U'\n', i);
    const std::size_t stop = feed == std::u32string_view::npos ? chars.size() : feed + 1;
    out.text.append(chars.substr(i, stop - i));
    out.map.push_run(i, stop - i);
    if (feed == std::u32string_view::npos) break;
    std::size_t j = stop;
    bool has_line_feed = false;
    while (j < chars.size() &&
           (chars[j] == U'\n' || chars[j] == U'\r' || chars[j] == U'\u3000' || chars[j] == U' ')) {
      has_line_feed |= chars[j] == U'\n';
      ++j;
    }
    i = has_line_feed ? j : stop;
  }
  return out;
}

}  // namespace

std::optional<Reflowed> second_text(std::u32string_view chars, bool join) {
  if (!join || !looks_like_hard_wrapped_paragraphs(chars)) return reflow_text(chars, join);
  Reflowed compacted = compact_blank_lines(chars);
  std::optional<Reflowed> joined = reflow_in_place(compacted.text, true);
  if (!joined) return compacted;
  joined->map = joined->map.then(compacted.map);
  return joined;
}

}  // namespace kovra
