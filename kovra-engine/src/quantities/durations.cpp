// Durations in days, months, years, hours and weeks, told apart from years and days of dates.

#include <cstdint>
#include <string_view>

#include "kovra/text.h"
#include "quantities/quantity_passes.h"
#include "quantities/quantity_patterns.h"
#include "quantities/quantity_scan.h"
#include "quantities/quantity_words.h"
#include "text/span_words.h"

namespace kovra {
namespace {

// How far before a duration a deadline word is looked for.
constexpr std::uint64_t kContextWindow = 12;

// 2024年 and the like: a four-digit year, not a number of years.
bool is_year_like(std::u32string_view t) {
  std::size_t digits = 0;
  while (digits < t.size() && is_ascii_digit(t[digits])) ++digits;
  return digits == 4 && span_words::contains(t, U"年");
}

// Not a duration: a match with 月 or a digit right after it (2024年3月, 5日3月), a year, or a
// match right after 年 or 月 (the 5日 of 3月5日). A short bare one such as 三天 counts only after
// a deadline word; one that begins with a digit, has three characters or ends in 内 counts alone.
bool is_duration(const TextIndex& index, std::uint64_t s, std::uint64_t e) {
  const std::u32string_view t = std::u32string_view(index.chars).substr(s, e - s);
  if (const auto after = span_words::char_at(index, e)) {
    if (*after == U'月' || is_ascii_digit(*after)) return false;
  }
  if (is_year_like(t) || span_words::in_chars(span_words::char_before(index, s), U"年月")) {
    return false;
  }
  if (is_ascii_digit(t.front()) || t.size() >= 3 || t.ends_with(U'内')) return true;
  return span_words::contains_any(span_words::before(index, s, kContextWindow),
                                  DURATION_CONTEXT_WORDS);
}

}  // namespace

void detect_durations(const TextIndex& index, std::vector<Span>& out) {
  quantity_scan::for_each_match(quantity_patterns::duration(), index,
                                [&](std::uint64_t s, std::uint64_t e) {
                                  if (e <= s || !is_duration(index, s, e)) return;
                                  if (quantity_scan::passes_boundary(index, s, e)) {
                                    quantity_scan::add_span(out, s, e, Kind::Number);
                                  }
                                });
}

}  // namespace kovra
