// The last rule pass: extensions and transfer numbers written after a landline number
// ("010-62345678转8001", "-123", " ext. 12", "（分机 305）") are taken into the Landline span
// that precedes them. Reads and lengthens spans already found; adds none. Pure function of the
// text and the list; the compiled pattern is shared read-only.
#pragma once

#include <vector>

#include "kovra/kinds.h"
#include "kovra/text.h"

namespace kovra {

// For every Landline span of `spans`, in list order: when the up to 16 characters after it begin
// with an extension (an optional blank or tab, a word such as 转, 分机, ext or a dash, and one to
// five digits, or one to five digits in brackets), and no ASCII digit follows that extension, the
// span's end moves past it. Start, kind and source stay; spans of other kinds, and spans that do
// not lie inside the text, are left alone.
void extend_landline_tails(const TextIndex& index, std::vector<Span>& spans);

}  // namespace kovra
