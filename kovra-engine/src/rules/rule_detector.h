// The built-in rule detector for one text: a fixed sequence of passes (regular-expression scans
// with boundary, context-word and check-digit tests, and the other rule detectors) that appends
// every item found as a span of source Rule. It neither sorts nor merges: the engine resolves
// overlaps afterwards. A pure function of the text; safe to call from several threads at once.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "text/kind.h"
#include "text/text_index.h"

namespace kovra {

// All rule findings of the text, in the order the passes appended them (pass by pass, and within
// a pass from the start of the text). Repeated and overlapping spans are kept. Never fails; an
// empty text yields an empty list.
std::vector<Span> detect_rules(const TextIndex& index);

// The shared left-context test of the rule passes. Takes the characters before position `p` (at
// most 24 of them), drops white space, keeps the last 12 that remain and answers true when one of
// `keywords` occurs in them (exact, case-sensitive; an empty keyword matches nothing). False at
// position 0; a position past the end of `chars` reads as the end.
bool keyword_before(std::u32string_view chars, std::size_t p,
                    std::span<const std::u32string_view> keywords);
bool keyword_before(std::u32string_view chars, std::size_t p,
                    std::initializer_list<std::u32string_view> keywords);

}  // namespace kovra
