// The built-in rule detector for one text: a fixed sequence of passes (regular-expression scans
// with boundary, context-word and check-digit tests, and the other rule detectors) that appends
// every item found as a span of source Rule. It neither sorts nor merges: the engine resolves
// overlaps afterwards. A pure function of the text; safe to call from several threads at once.
#pragma once

#include <vector>

#include "text/kind.h"
#include "text/text_index.h"

namespace kovra {

// All rule findings of the text, in the order the passes appended them (pass by pass, and within
// a pass from the start of the text). Repeated and overlapping spans are kept. Never fails; an
// empty text yields an empty list.
std::vector<Span> detect_rules(const TextIndex& index);

}  // namespace kovra
