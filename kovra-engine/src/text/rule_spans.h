// How the rule passes turn what they found into spans: one pusher for a character range, and one
// adapter from a pattern's matches to spans. Every span made here has source `Rule`; an empty
// range makes none. Pure functions over an indexed text; safe to call from several threads.
#pragma once

#include <cstdint>
#include <vector>

#include "kovra/kinds.h"
#include "kovra/regex.h"
#include "kovra/text.h"

namespace kovra {

// Appends {start, end, kind, Rule} to `out` when the range holds at least one character.
inline void push_rule_span(std::vector<Span>& out, std::uint64_t start, std::uint64_t end,
                           Kind kind) {
  if (start < end) out.push_back(Span{start, end, kind, Source::Rule});
}

// Which part of a match becomes the span.
enum class MatchPart {
  Whole,       // the whole match
  FirstGroup,  // capture group 1, where it took part in the match
};

// Appends a span of `kind` over `part` of every successive match of `re` in the text whose
// character range [start, end) `accept(start, end)` allows.
template <class Accept>
void push_match_spans(const TextIndex& index, const Regex& re, Kind kind, MatchPart part,
                      std::vector<Span>& out, const Accept& accept) {
  const bool groups = part == MatchPart::FirstGroup;
  re.for_each(
      index.text,
      [&](const RegexMatch& m) {
        std::size_t start = m.start;
        std::size_t end = m.end;
        if (groups) {
          const RegexMatch::Group g = m.group(1);
          if (!g.matched()) return;
          start = g.start;
          end = g.end;
        }
        const std::uint64_t a = index.char_at_byte(start);
        const std::uint64_t b = index.char_at_byte(end);
        if (a < b && accept(a, b)) push_rule_span(out, a, b, kind);
      },
      groups);
}

// As above, for every match.
inline void push_match_spans(const TextIndex& index, const Regex& re, Kind kind, MatchPart part,
                             std::vector<Span>& out) {
  push_match_spans(index, re, kind, part, out, [](std::uint64_t, std::uint64_t) { return true; });
}

}  // namespace kovra
