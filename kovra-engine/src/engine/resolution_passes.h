// The passes of span resolution and the small text helpers they share. Internal to resolution:
// `resolve_spans` (resolution.h) runs the passes in order; nothing else should call them.
//
// Every pass works in character positions of one `TextIndex` and expects spans that lie inside
// the text. The passes keep no state; their patterns are compiled once per process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/owner_ranges.h"
#include "kovra/kinds.h"
#include "kovra/regex.h"
#include "kovra/text.h"
#include "text/span_words.h"

namespace kovra::resolution {

using span_words::char_at;
using span_words::contains;
using span_words::ends_with_any;
using span_words::in_chars;
using span_words::span_chars;

// The kinds that the extensions of the organisation, address and building passes may run over.
constexpr bool is_soft_kind(Kind kind) {
  return kind == Kind::Person || kind == Kind::Address || kind == Kind::Org ||
         kind == Kind::Number || kind == Kind::Region;
}

// The characters [a, b) of the text; `a <= b <= size`.
inline std::u32string_view chars_of(const TextIndex& index, std::uint64_t a, std::uint64_t b) {
  return std::u32string_view(index.chars).substr(a, b - a);
}

// The first match of `re` in the characters [a, b) of the text, searched as a text of its own
// (so `^` anchors at `a`), as an absolute character range; none when nothing matches.
struct CharRange {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
};
std::optional<CharRange> find_in_window(const Regex& re, const TextIndex& index, std::uint64_t a,
                                        std::uint64_t b);

// The characters [a, b) without the blanks at their ends.
inline CharRange without_blanks(const TextIndex& index, std::uint64_t a, std::uint64_t b) {
  while (a < b && is_white_space(index.chars[a])) ++a;
  while (b > a && is_white_space(index.chars[b - 1])) --b;
  return CharRange{a, b};
}

// The result list of claiming with the owner of each character: none, or the index of the entry
// in `entries` that owns it.
struct Claims {
  std::vector<Span> entries;
  OwnerRanges owner;
};

// Claiming: walks `ordered` (priority order) and accepts, joins, cuts or drops each span so
// that every character is owned by at most one entry.
Claims claim_spans(const std::vector<Span>& ordered, const TextIndex& index);

// Departments: an organisation entry takes the department name that follows it (外科, 财务处).
void extend_departments(Claims& claims, const TextIndex& index);

// House numbers: an address entry takes a following house or room number of 2 to 5 digits.
void extend_house_numbers(Claims& claims, const TextIndex& index);

// Merging of a list ordered by start: adjacent organisations, and addresses separated by at most
// one ASCII space or U+3000, become one span with the kind and source of the first.
std::vector<Span> merge_adjacent(const std::vector<Span>& spans, const TextIndex& index);

// The organisation and address fixes, span by span: road numbers, trailing words,
// communities, sites, tribunals, labelled parties, cities and provinces.
void fix_orgs_and_addresses(std::vector<Span>& spans, const TextIndex& index);

// Building parts: an address grows over the building, unit, floor and room that follow it.
void grow_building_parts(std::vector<Span>& spans, const TextIndex& index);

}  // namespace kovra::resolution
