// The steps of `detect_spans` (kovra/engine.h) after the detectors have run: resolving the raw
// findings of one text, adding alias spans, applying the user's scope and whitelist, and keeping
// the uncertain model findings that nothing confirmed overlaps. Each takes the engine's lock
// through its caller; none starts threads.
#pragma once

#include <vector>

#include "kovra/engine.h"
#include "kovra/kinds.h"
#include "kovra/text.h"

namespace kovra {

// Resolution, alias spans and filters over the raw findings of one text.
std::vector<Span> postprocess_spans(const Engine& engine, std::vector<Span> spans,
                                    const TextIndex& index);

// Removes spans of switched-off kinds and spans inside whitelist words (never `User` spans).
void apply_filters(const Engine& engine, std::vector<Span>& spans, const TextIndex& index);

// The candidates that overlap no confirmed span, each with source `Unsure`.
std::vector<Span> keep_unconfirmed(const std::vector<Span>& candidates,
                                   const std::vector<Span>& confirmed);

}  // namespace kovra
