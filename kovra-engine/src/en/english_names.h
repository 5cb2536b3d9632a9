// Personal names written in Latin letters inside a mostly Chinese text: names after an English
// title (Mr, Dr …) or label (Name:, Attn, Dear …), after a Chinese label or before a Chinese title
// (联系人, 先生 …), common English given names alone or with a surname, and bare pairs of
// Capitalised words that read as a romanised Chinese name (a common surname and a given name of
// one or two pinyin syllables).
//
// Pure functions; the compiled patterns and word sets are built once and shared read-only, so
// they may run on several threads at once.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "kovra/kinds.h"
#include "kovra/text.h"

namespace kovra {

// Runs the five name passes in order (titles, English labels, given names, bare pairs, Chinese
// labels and titles) and appends `Person` spans of source Rule to `out`. The same name may be
// reported by several passes. Never sorts or removes; never fails.
void detect_english_names(const TextIndex& index, std::vector<Span>& out);

// A Capitalised word and, after one blank or tab, the Capitalised name word that may follow it
// (optionally joined by "-" or "'" to a second part, as in Jean-Luc): byte ranges, with
// `surname_start == surname_end` when no such word follows.
struct GivenNameCandidate {
  std::size_t start = 0;
  std::size_t given_end = 0;
  std::size_t surname_start = 0;
  std::size_t surname_end = 0;
};

// The successive candidates of valid UTF-8 text, left to right, each search resuming after the
// previous candidate: what `([A-Z][a-z]+)(?:[ \t]([A-Z][a-z]+(?:[-'][A-Z]?[a-z]+)?))?` matches,
// found by one loop over the bytes (ASCII bytes never occur inside a multi-byte character).
// `for_each_given_name_candidate` hands them to `visit` one by one instead of listing them.
std::vector<GivenNameCandidate> find_given_name_candidates(std::string_view text);
void for_each_given_name_candidate(std::string_view text,
                                   const std::function<void(const GivenNameCandidate&)>& visit);

// True when the ASCII word, lower-cased, is one pinyin syllable or two joined without a separator
// ("Xiaoming", "Wei", "an"); false for the empty word.
bool is_pinyin_word(std::string_view word);

}  // namespace kovra
