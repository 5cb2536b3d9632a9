// The organisation filter of resolution: removes Org spans that name a brand, an employer seen
// from a person's side, a college named by subjects only, and similar non-organisations.
#pragma once

#include <cstdint>
#include <vector>

#include "text/kind.h"
#include "text/text_index.h"

namespace kovra {

// False removes the span; spans of kinds other than Org always pass.
bool keep_org_span(const Span& span, const TextIndex& index,
                   const std::vector<std::uint64_t>& person_starts);

}  // namespace kovra
