// Rule pass for partly masked identifiers: runs of 7 to 24 ASCII letters, digits and masking
// characters ("*", "＊", "×", or "xxx") such as 1101**********1234, typed by a label in the 16
// characters before them or, without a label, by their length. Pure function of the text; the
// compiled patterns are shared read-only.
#pragma once

#include <vector>

#include "kovra/kinds.h"
#include "kovra/text.h"

namespace kovra {

// Appends a span of source Rule over every run with at least three ASCII digits and a masked part
// (two or more of "*", "＊", "×" in a row, or three or more of "x", "X"), not glued to an ASCII
// letter or digit. The kind: CreditCode, IdNumber, BankCard or Phone after a label of that kind
// (tried in this order); else Phone for 11 characters beginning with 1; else, for 18 characters,
// CreditCode when a capital letter is in it and IdNumber otherwise; else OtherId.
void detect_masked_ids(const TextIndex& index, std::vector<Span>& out);

}  // namespace kovra
