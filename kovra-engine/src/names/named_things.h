// The named-thing detector: named things in Chinese text that are not persons. Regions (a
// province with the city and district after it, when they do not start a street address),
// brands (names of apps, software and products that the text introduces in quotation marks, and
// every later mention of them), domain names and reverse-domain package identifiers, media
// outlets listed in quotation marks before "等网站" and the like, and patent and registration
// numbers written as "第…号" near a word such as 专利 or 商标.
//
// Pure function of the text; the compiled patterns are shared read-only, so it may run on several
// threads at once. The brand names found live only during one call.
#pragma once

#include <vector>

#include "kovra/kinds.h"
#include "kovra/text.h"

namespace kovra {

// Runs the six passes in order (regions, brands, domain names, package identifiers, media
// outlets, patent numbers) and appends their spans, of source Rule, to `out`: kinds Region,
// Brand, Domain, Org and OtherId. Never sorts or removes; only brand spans avoid overlapping
// each other. Never fails.
void detect_named_things(const TextIndex& index, std::vector<Span>& out);

}  // namespace kovra
