// The one registry of the detectors that read a text apart from the model: the built-in rules,
// the user's regular-expression rules, the user's word list and the organisation detector, in
// their fixed run order. Detection reads two texts (the input and, when the reflow changes it,
// its reflowed copy); the user's rules read only the first.
//
// The work over one text comes in parts that may run at once on several threads (each rule pass,
// the user's rules, the word list, the organisations): `prepare_detectors` first, with the engine
// exclusively; then every part appends to a list of its own, reading the engine only; then
// `join_detector_parts` puts the lists together in run order.
#pragma once

#include <cstddef>
#include <vector>

#include "kovra/engine.h"
#include "kovra/kinds.h"
#include "kovra/text.h"

namespace kovra {

// Which of the two texts of one detection is being read.
enum class DetectionText { Original, Reflowed };

// Builds what the parts share and would otherwise build on first use (the word-list matcher).
void prepare_detectors(Engine& engine);

// The number of parts of the work over `which` text.
std::size_t detector_part_count(DetectionText which);

// Runs part `part` over `index`, appending its findings to `out`. Reads the engine only; several
// parts may run at once after `prepare_detectors`.
void run_detector_part(const Engine& engine, std::size_t part, const TextIndex& index,
                       DetectionText which, std::vector<Span>& out);

// Appends the parts' lists (one per part, in part order) to `out` as the detectors find them in
// run order, finishing the rule findings with the passes that read earlier findings. Empties
// `parts`.
void join_detector_parts(const TextIndex& index, std::vector<std::vector<Span>>& parts,
                         std::vector<Span>& out);

// All of the above on the calling thread: appends the findings of every detector that reads
// `which` text, detector by detector in run order, to `out`.
void run_detectors(Engine& engine, const TextIndex& index, DetectionText which,
                   std::vector<Span>& out);

}  // namespace kovra
