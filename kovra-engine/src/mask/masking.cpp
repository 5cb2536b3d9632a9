#include "kovra/masking.h"

#include <algorithm>
#include <cstdint>

#include "kovra/text.h"

namespace kovra {
namespace {

bool is_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The byte offset `count` characters after byte `pos` (a character boundary), counting
// characters as utf8_length does; never past the end of the text.
std::size_t advance_chars(std::string_view text, std::size_t pos, std::uint64_t count) {
  while (count > 0 && pos < text.size()) {
    ++pos;
    while (pos < text.size() && is_continuation(text[pos])) ++pos;
    --count;
  }
  return pos;
}

// The walk shared by both operations: `plain(piece)` for unchanged characters (never empty),
// `replaced(original, kind, replacement)` for each usable span, in text order.
template <class Plain, class Replaced>
void walk_spans(std::string_view text, std::span<const Span> spans, MaskSession& session,
                Plain&& plain, Replaced&& replaced) {
  std::vector<Span> ordered(spans.begin(), spans.end());
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const Span& a, const Span& b) { return a.start < b.start; });
  const std::uint64_t n = utf8_length(text);
  std::uint64_t cursor = 0;     // in characters
  std::size_t cursor_byte = 0;  // the same place in bytes
  for (const Span& span : ordered) {
    if (span.start < cursor || span.end > n || span.start >= span.end) continue;
    const std::size_t start_byte = advance_chars(text, cursor_byte, span.start - cursor);
    const std::size_t end_byte = advance_chars(text, start_byte, span.end - span.start);
    if (start_byte > cursor_byte) plain(text.substr(cursor_byte, start_byte - cursor_byte));
    const std::string_view original = text.substr(start_byte, end_byte - start_byte);
    replaced(original, span.kind, placeholder_for(session, span.kind, original));
    cursor = span.end;
    cursor_byte = end_byte;
  }
  if (cursor_byte < text.size()) plain(text.substr(cursor_byte));
}

}  // namespace

std::string mask_text(std::string_view text, std::span<const Span> spans, MaskSession& session) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  walk_spans(
      text, spans, session, [&](std::string_view piece) { out.append(piece); },
      [&](std::string_view, Kind, const std::string& replacement) { out.append(replacement); });
  return out;
}

std::vector<PreviewSegment> preview_segments(std::string_view text, std::span<const Span> spans,
                                             MaskSession& session) {
  std::vector<PreviewSegment> out;
  walk_spans(
      text, spans, session,
      [&](std::string_view piece) {
        out.push_back({std::string(piece), std::nullopt, std::nullopt});
      },
      [&](std::string_view original, Kind kind, std::string replacement) {
        out.push_back({std::string(original), std::move(replacement), kind});
      });
  return out;
}

}  // namespace kovra
