// The organisation rules of span plausibility: times of day, counts, generic bodies, scope and
// reference words, departments and, for named-entity findings, the fragments a model cuts out of
// running text. Internal to span plausibility: `is_plausible_span` (plausibility.h) calls it for
// Org spans; other callers use `is_plausible_span`.
#pragma once

#include "kovra/kinds.h"
#include "kovra/text.h"

namespace kovra {

// True when the Org span is plausible as an organisation. The span must lie inside the text.
bool is_plausible_org(const Span& span, const TextIndex& index);

}  // namespace kovra
