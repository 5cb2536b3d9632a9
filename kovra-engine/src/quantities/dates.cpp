// Dates: Chinese, numeric, Chinese-numeral and English notation, and dotted year-month.

#include <cstdint>

#include "kovra/text.h"
#include "quantities/quantity_passes.h"
#include "quantities/quantity_patterns.h"
#include "quantities/quantity_scan.h"
#include "text/span_words.h"

namespace kovra {

void detect_dotted_months(const TextIndex& index, std::vector<Span>& out) {
  // 2023.12 is a month unless it is part of an amount (2023.12元, $2023.12), a percentage or a
  // longer number.
  quantity_scan::for_each_match(
      quantity_patterns::dotted_month(), index, [&](std::uint64_t s, std::uint64_t e) {
        if (const auto after = span_words::char_at(index, e)) {
          if (is_ascii_alnum(*after) || span_words::in_chars(*after, U"%.元万")) return;
        }
        if (const auto before = span_words::char_before(index, s)) {
          if (is_ascii_alnum(*before) || span_words::in_chars(*before, U".$¥￥")) return;
        }
        quantity_scan::add_span(out, s, e, Kind::Date);
      });
}

void detect_english_dates(const TextIndex& index, std::vector<Span>& out) {
  // The pattern's own word boundaries are the only neighbour test.
  quantity_scan::for_each_match(
      quantity_patterns::english_date(), index,
      [&](std::uint64_t s, std::uint64_t e) { quantity_scan::add_span(out, s, e, Kind::Date); });
}

void detect_calendar_dates(const TextIndex& index, std::vector<Span>& out) {
  for (const Regex* re :
       {&quantity_patterns::chinese_date(), &quantity_patterns::numeric_date(),
        &quantity_patterns::chinese_numeral_date(), &quantity_patterns::month_day()}) {
    quantity_scan::add_bounded_matches(*re, index, Kind::Date, out);
  }
}

}  // namespace kovra
