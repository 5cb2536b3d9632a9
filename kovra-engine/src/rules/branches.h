// Bank branches and people's tribunals named by their Chinese short names, two passes of the rule
// detector. Both append spans of kind Org and source Rule in match order; they read no earlier
// spans and remove nothing (overlap resolution settles overlaps with other findings later).
// Pure functions; the compiled patterns are shared read-only between threads.
#pragma once

#include <vector>

#include "kovra/kinds.h"
#include "kovra/text.h"

namespace kovra {

// Banks and bank branches written with a bank's short name (工行, 建行, 农信社 …), optionally with
// up to eight Han characters and the first branch word (支行, 营业部 …). A short name right after a
// character that makes it part of another word (外交行, 执行 …) is not taken.
void detect_bank_branches(const TextIndex& index, std::vector<Span>& out);

// People's tribunals named after 本院 or 人民法院: two to four Han characters, an optional 人民 and
// 法庭; the span is the tribunal's name only. Courtrooms, chambers and specialised courts
// (第一法庭, 民事法庭, 互联网法庭 …) are not taken.
void detect_tribunals(const TextIndex& index, std::vector<Span>& out);

}  // namespace kovra
