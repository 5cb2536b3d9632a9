// Personal names written in Latin letters inside a mostly Chinese text: names after an English
// title (Mr, Dr …) or label (Name:, Attn, Dear …), after a Chinese label or before a Chinese title
// (联系人, 先生 …), common English given names alone or with a surname, and bare pairs of
// Capitalised words that read as a romanised Chinese name (a common surname and a given name of
// one or two pinyin syllables).
//
// Pure functions; the compiled patterns and word sets are built once and shared read-only, so
// they may run on several threads at once.
#pragma once

#include <string_view>
#include <vector>

#include "kovra/kinds.h"
#include "kovra/text.h"

namespace kovra {

// Runs the five name passes in order (titles, English labels, given names, bare pairs, Chinese
// labels and titles) and appends `Person` spans of source Rule to `out`. The same name may be
// reported by several passes. Never sorts or removes; never fails.
void detect_english_names(const TextIndex& index, std::vector<Span>& out);

// True when the ASCII word, lower-cased, is one pinyin syllable or two joined without a separator
// ("Xiaoming", "Wei", "an"); false for the empty word.
bool is_pinyin_word(std::string_view word);

}  // namespace kovra
