// What every pass of the quantity detector shares: turning the successive matches of a pattern
// into character ranges, the common neighbour test of a match, and appending a span. Pure
// functions over a `TextIndex`.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "kovra/kinds.h"
#include "kovra/regex.h"
#include "kovra/text.h"

namespace kovra::quantity_scan {

// Calls `visit(s, e)` with the character range [s, e) of each successive non-overlapping match of
// `re` over the whole text, left to right.
template <class Visit>
void for_each_match(const Regex& re, const TextIndex& index, Visit&& visit) {
  re.for_each(
      index.text,
      [&](const RegexMatch& m) { visit(index.char_at_byte(m.start), index.char_at_byte(m.end)); },
      /*groups=*/false);
}

// The common neighbour test: false when the character before s is an ASCII letter or digit, ".",
// "_" or "第", or when the character at e is an ASCII digit. A range at the start or the end of
// the text passes that side.
bool passes_boundary(const TextIndex& index, std::uint64_t s, std::uint64_t e);

// Appends the Rule span [s, e) of `kind`; an empty or reversed range adds nothing.
inline void add_span(std::vector<Span>& out, std::uint64_t s, std::uint64_t e, Kind kind) {
  if (e > s) out.push_back(Span{s, e, kind, Source::Rule});
}

// Appends a span of `kind` for every match of `re` that passes the common neighbour test.
void add_bounded_matches(const Regex& re, const TextIndex& index, Kind kind,
                         std::vector<Span>& out);

}  // namespace kovra::quantity_scan
