// Identifiers that a label names (tax, invoice, policy, medical record, social security, vehicle
// identification, engine, travel permit, postcode, lawyer licence, business registration and
// property certificate numbers), lists of invoice numbers, stand-alone vehicle identification
// numbers with a valid check character, property certificates in their official forms, ages,
// ethnic groups and health facts (diagnoses, medical history, disability, infections).
//
// A pure function of the text, run by the rule detector right before the named-thing pass. Its
// compiled patterns are built once per process on first use and shared read-only: safe to call
// from several threads at once.
#pragma once

#include <vector>

#include "kovra/kinds.h"
#include "kovra/text.h"

namespace kovra {

// Runs the eleven labelled-identifier passes in their fixed order (invoice lists, the labelled
// identifier table, stand-alone vehicle numbers, house property and real estate certificates,
// ages, labelled ages, ethnic groups, labelled health entries, diagnosis phrases, infections) and
// appends one span of source Rule per finding to `out`. Never sorts or removes spans; overlaps
// and repeats are left to resolution. Never fails.
void detect_labelled_ids(const TextIndex& index, std::vector<Span>& out);

}  // namespace kovra
