#include <iterator>

#include "en/english.h"
#include "engine/rule_parts.h"
#include "ids/labelled_ids.h"
#include "kovra/engine.h"
#include "names/named_things.h"
#include "quantities/quantities.h"
#include "rules/addresses.h"
#include "rules/branches.h"
#include "rules/contacts.h"
#include "rules/digit_runs.h"
#include "rules/landline_tails.h"
#include "rules/masked_ids.h"
#include "rules/masked_names.h"
#include "rules/number_lists.h"
#include "rules/person_names.h"
#include "rules/second_pass.h"
#include "rules/table_columns.h"

namespace kovra {

namespace {

// One pass of the rule detector: appends its findings to the list.
using RulePass = void (*)(const TextIndex&, std::vector<Span>&);

// The passes in their fixed run order. Every pass but those of `kFinishingPasses` reads only the
// text; those read (and extend) what the passes before them found, so they run last.
constexpr RulePass kRulePasses[] = {
    detect_digit_runs,             // 1: phone, landline, identity, card numbers
    detect_bracketed_landlines,    // 2
    detect_emails,                 // 3
    detect_credit_codes,           // 4
    detect_passports,              // 5
    detect_license_plates,         // 6
    detect_laoxie_plates,          // 7
    detect_ipv4,                   // 8
    detect_wechat_ids,             // 9
    detect_qq_numbers,             // 10
    detect_postal_addresses,       // 11
    detect_person_names,           // 12
    detect_rules_second_pass,      // 13: case, document and labelled numbers, …
    detect_masked_ids,             // 14
    detect_table_columns,          // 15
    detect_number_lists,           // 16
    detect_residential_compounds,  // 17
    detect_masked_names,           // 18
    detect_dotted_names,           // 19
    detect_bank_branches,          // 20
    detect_tribunals,              // 21
    detect_village_groups,         // 22
    detect_labelled_addresses,     // 23
    detect_communities,            // 24
    detect_attendee_names,         // 25
    detect_labelled_ids,           // 26: identifiers, ages, ethnicity, health
    detect_named_things,           // regions, brands, domains, …
    detect_english,                // English text
    detect_quantities,             // amounts, dates, numbers
};

// The passes that read the findings of all passes before them, in run order.
constexpr RulePass kFinishingPasses[] = {
    extend_landline_tails,  // 27: extensions after landline numbers
};

}  // namespace

std::vector<Span> detect_rules(const TextIndex& index) {
  std::vector<Span> spans;
  for (const RulePass pass : kRulePasses) pass(index, spans);
  finish_rules(index, spans);
  return spans;
}

std::size_t rule_part_count() { return std::size(kRulePasses); }

void run_rule_part(std::size_t part, const TextIndex& index, std::vector<Span>& out) {
  kRulePasses[part](index, out);
}

void finish_rules(const TextIndex& index, std::vector<Span>& spans) {
  for (const RulePass pass : kFinishingPasses) pass(index, spans);
}

}  // namespace kovra
