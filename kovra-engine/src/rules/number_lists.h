// Rule pass for lists of long numbers: three or more numbers of at least eight digits (each
// possibly a range "n - m"), separated by commas, enumeration commas or semicolons. Every number
// of such a list is an OtherId. Pure function of the text; the compiled patterns are shared
// read-only.
#pragma once

#include <vector>

#include "kovra/kinds.h"
#include "kovra/text.h"

namespace kovra {

// Appends an OtherId span of source Rule for every run of eight or more digits inside each list
// found, left to right (both ends of a range included). Two numbers alone are not a list.
void detect_number_lists(const TextIndex& index, std::vector<Span>& out);

}  // namespace kovra
