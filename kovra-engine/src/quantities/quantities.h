// The quantity pass of the rule detector: money amounts (with a currency sign, with a currency
// unit, or in Chinese numerals), dates (Chinese, numeric and English notation, with an optional
// time of day), percentages, large counts, measures, counts with measure words, thousands-grouped
// numbers and durations, and the amount cells under a money column of a tab-separated table.
// Pure functions of the text; the compiled patterns are built once per process and shared
// read-only, so the pass may run on several threads at once.
#pragma once

#include <string_view>
#include <vector>

#include "kovra/kinds.h"
#include "kovra/text.h"

namespace kovra {

// Appends a span of source Rule and kind Money, Date or Number for every quantity found, pass by
// pass and within a pass from the start of the text. Never removes, merges or sorts; the same
// characters may be reported by several patterns. Never fails; an empty text adds nothing.
void detect_quantities(const TextIndex& index, std::vector<Span>& out);

// The amount test of a table cell: after trimming white space and skipping a leading run of "-",
// "¥" and "￥", what is left holds at least one ASCII digit and nothing but ASCII digits, ".", ","
// and "，". The UTF-8 form takes valid text.
bool looks_like_amount(std::u32string_view cell);
bool looks_like_amount(std::string_view cell);

}  // namespace kovra
