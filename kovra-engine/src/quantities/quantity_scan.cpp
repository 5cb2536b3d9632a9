/*
 * Turns pattern matches into spans, leaving out those whose neighbouring characters show that they
 * were cut from a longer number or word.
 */
#include "quantities/quantity_scan.h"

#include "kovra/text.h"
#include "text/span_words.h"

namespace kovra::quantity_scan {

bool passes_boundary(const TextIndex& index, std::uint64_t s, std::uint64_t e) {
  if (const auto before = span_words::char_before(index, s)) {
    if (is_ascii_alnum(*before) || span_words::in_chars(*before, U"._第")) return false;
  }
  if (const auto after = span_words::char_at(index, e)) {
    // Only a digit blocks on this side, so a letter or a point may directly follow the match.
    if (is_ascii_digit(*after)) return false;
  }
  return true;
}

void add_bounded_matches(const Regex& re, const TextIndex& index, Kind kind,
                         std::vector<Span>& out) {
  for_each_match(re, index, [&](std::uint64_t s, std::uint64_t e) {
    if (passes_boundary(index, s, e)) add_span(out, s, e, kind);
  });
}

}  // namespace kovra::quantity_scan
