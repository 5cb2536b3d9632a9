#include "quantities/quantities.h"

#include "quantities/quantity_passes.h"

namespace kovra {

void detect_quantities(const TextIndex& index, std::vector<Span>& out) {
  detect_money_amounts(index, out);   // currency sign or unit
  detect_chinese_money(index, out);   // Chinese numerals with a unit
  detect_dotted_months(index, out);   // 2023.12
  detect_english_dates(index, out);   // March 5, 2024
  detect_calendar_dates(index, out);  // 2024年3月5日, 2024-3-5, 二〇二四年三月, 3月5日
  detect_numbers(index, out);         // percentages, counts, measures, grouped numbers
  detect_durations(index, out);       // 30日内, 三个月
  detect_money_columns(index, out);   // money columns of tab-separated tables
}

}  // namespace kovra
