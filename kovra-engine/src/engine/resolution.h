// Span resolution: turns the overlapping findings of all detectors into one clean list ordered by
// start, by priority claiming, joining, trimming and the organisation and address fixes.
#pragma once

#include <vector>

#include "kovra/kinds.h"
#include "kovra/text.h"

namespace kovra {

// The resolved spans, ordered by start (a span grown over a building part may move the start of
// a following span forward without re-sorting). Pure: reads the text and the spans, keeps no
// state, safe to call from any thread. Spans that reach past the end of the text (or end before
// they start) cannot come from the detectors and are dropped.
std::vector<Span> resolve_spans(std::vector<Span> spans, const TextIndex& index);

// True when `a` sorts before `b`: higher priority class, or equal class and longer.
bool span_priority_less(const Span& a, const Span& b);

}  // namespace kovra
