// Plausibility of person, address and organisation spans: drops findings whose text cannot be
// what its kind says. Other kinds always pass.
#pragma once

#include <string_view>

#include "text/kind.h"
#include "text/text_index.h"

namespace kovra {

// False drops the span. Kinds other than Person, Address and Org: true.
bool is_plausible_span(const Span& span, const TextIndex& index);

}  // namespace kovra
