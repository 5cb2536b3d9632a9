// Numbers: percentages, fraction words, large counts, measures, counts with measure words,
// thousands-grouped numbers and English durations.

#include "quantities/quantity_passes.h"
#include "quantities/quantity_patterns.h"
#include "quantities/quantity_scan.h"

namespace kovra {

void detect_numbers(const TextIndex& index, std::vector<Span>& out) {
  for (const Regex* re :
       {&quantity_patterns::percentage(), &quantity_patterns::fraction_words(),
        &quantity_patterns::large_count(), &quantity_patterns::measure(),
        &quantity_patterns::measure_word_count(), &quantity_patterns::grouped_number(),
        &quantity_patterns::english_duration()}) {
    quantity_scan::add_bounded_matches(*re, index, Kind::Number, out);
  }
}

}  // namespace kovra
