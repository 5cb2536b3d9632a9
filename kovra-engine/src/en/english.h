// The English detector: sensitive items written in English inside a mostly Chinese text. Person
// names (see english_names.h), company names, courts, solicitors' firms and bank branches, street
// addresses and post-office boxes, international telephone numbers, US social security numbers,
// labelled identity, account, policy, invoice, medical and other numbers, and case numbers and
// neutral citations of the Hong Kong, English and Singapore courts. English dates and durations
// are left to the quantity detector.
//
// Pure function of the text; the compiled patterns are shared read-only, so it may run on several
// threads at once.
#pragma once

#include <vector>

#include "kovra/kinds.h"
#include "kovra/text.h"

namespace kovra {

// Appends the English findings of the text to `out`, source Rule, kinds Person, Org, Address,
// Phone, IdNumber, Passport, BankCard, Policy, Invoice, MedicalNo, CaseNo and OtherId. A text
// without any ASCII capital letter adds nothing. Never sorts or removes; never fails.
void detect_english(const TextIndex& index, std::vector<Span>& out);

}  // namespace kovra
