// The built-in rule detector for one text: a fixed sequence of passes (regular-expression scans
// with boundary, context-word and check-digit tests, and the other rule detectors) that appends
// every item found as a span of source Rule. It neither sorts nor merges: the engine resolves
// overlaps afterwards. A pure function of the text; safe to call from several threads at once.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "text/kind.h"
#include "text/text_index.h"

namespace kovra {

// All rule findings of the text, in the order the passes appended them.
std::vector<Span> detect_rules(const TextIndex& index);

// The shared left-context test: true when a keyword occurs in the last 12 non-white characters
// among the 24 characters before position `p`.
bool keyword_before(std::u32string_view chars, std::size_t p,
                    std::initializer_list<std::u32string_view> keywords);

}  // namespace kovra
