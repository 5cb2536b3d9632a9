// The one registry of the detectors that read a text apart from the model: the built-in rules,
// the user's regular-expression rules, the user's word list and the organisation detector, in
// their fixed run order. Detection reads two texts (the input and, when the reflow changes it,
// its reflowed copy); the user's rules read only the first.
//
// Needs the engine exclusively for the call (the word list may store its matcher).
#pragma once

#include <vector>

#include "kovra/engine.h"
#include "kovra/kinds.h"
#include "kovra/text.h"

namespace kovra {

// Which of the two texts of one detection is being read.
enum class DetectionText { Original, Reflowed };

// Appends the findings of every detector that reads `which` text, detector by detector in run
// order, to `out`. Positions are those of `index`.
void run_detectors(Engine& engine, const TextIndex& index, DetectionText which,
                   std::vector<Span>& out);

}  // namespace kovra
