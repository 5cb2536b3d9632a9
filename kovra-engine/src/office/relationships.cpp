/*
 * Finds "<Relationship" tags but not "<Relationships", whose "s" is a word character.
 */
#include "office/relationships.h"

namespace kovra {

const Regex& relationship_elements() {
  static const Regex re = Regex::builtin(R"(<Relationship(?:[^\w>][^>]*)?>)");
  return re;
}

}  // namespace kovra
