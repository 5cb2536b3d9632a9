// Pass 1 of the rule detector: runs of ASCII digits (with an optional "+86" prefix and single
// blanks or dashes between digits, and an optional final X) classified by length, leading digits,
// check digit and the words just before them as mobile, landline, identity or bank-card numbers.
// A run that fits none of these as a whole is cut at its separators and its pieces are tried
// again, longest windows first. Pure functions.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "kovra/kinds.h"
#include "kovra/text.h"

namespace kovra {

// The byte ranges [start, end) of the successive digit runs of valid UTF-8 text, left to right:
// what `(?:\+?86[ \-]?)?[0-9](?:[ \-—－]?[0-9])*[Xx]?` matches, found by one loop over the bytes
// (every byte that starts a run is ASCII, and ASCII bytes never occur inside a multi-byte
// character).
std::vector<std::pair<std::size_t, std::size_t>> find_digit_runs(std::string_view text);

// Appends a span of source Rule for every digit run, or piece of one, that classifies as Phone,
// Landline, IdNumber or BankCard. A run with an ASCII digit right before or after it is skipped.
void detect_digit_runs(const TextIndex& index, std::vector<Span>& out);

// Classifies one run or piece. `chars`: the text's characters; `position`: the index of the run's
// first character (the "+" or "8" of a prefix); `digits`: the run's ASCII letters and digits in
// order; `separated`: whether the run holds a separator (for a window of pieces: more than one
// piece). Answers Phone, Landline, IdNumber, BankCard or nothing.
std::optional<Kind> classify_digit_run(std::u32string_view chars, std::size_t position,
                                       std::string_view digits, bool separated);

}  // namespace kovra
