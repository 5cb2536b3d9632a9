/*
 * Hands one index and one shared output list to the passes in sequence, so spans arrive grouped by
 * pass rather than by their position in the text.
 */
#include "ids/labelled_ids.h"

#include "ids/labelled_id_passes.h"

namespace kovra {

void detect_labelled_ids(const TextIndex& index, std::vector<Span>& out) {
  using namespace labelled_ids;
  detect_invoice_lists(index, out);         // 1
  detect_id_rules(index, out);              // 2
  detect_standalone_vins(index, out);       // 3
  detect_house_property_certs(index, out);  // 4
  detect_real_estate_certs(index, out);     // 5
  detect_ages(index, out);                  // 6
  // In "年龄：35岁" this pass and the one before both append 35岁.
  detect_labelled_ages(index, out);         // 7
  detect_ethnic_groups(index, out);         // 8
  detect_health_entries(index, out);        // 9
  detect_diagnosis_phrases(index, out);     // 10
  detect_infections(index, out);            // 11
}

}  // namespace kovra
