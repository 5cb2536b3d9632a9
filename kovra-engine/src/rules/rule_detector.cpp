/*
 * Gathers the findings of every rule pass for one text into a single list, and supplies the
 * left-context test that passes use to decide what a number means. Each pass gets the same
 * read-only index and appends to the same vector, so the call order alone fixes the order of the
 * result. The context test keeps no state and works on a small stack buffer.
 */
#include "rules/rule_detector.h"

#include "en/english.h"
#include "ids/labelled_ids.h"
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
#include "text/unicode.h"

namespace kovra {

std::vector<Span> detect_rules(const TextIndex& index) {
  // The passes in their fixed order.
  std::vector<Span> spans;
  detect_digit_runs(index, spans);             // 1: phone, landline, identity, card numbers
  detect_bracketed_landlines(index, spans);    // 2
  detect_emails(index, spans);                 // 3
  detect_credit_codes(index, spans);           // 4
  detect_passports(index, spans);              // 5
  detect_license_plates(index, spans);         // 6
  detect_laoxie_plates(index, spans);          // 7
  detect_ipv4(index, spans);                   // 8
  detect_wechat_ids(index, spans);             // 9
  detect_qq_numbers(index, spans);             // 10
  detect_postal_addresses(index, spans);       // 11
  detect_person_names(index, spans);           // 12
  // One number can enter the list twice within this pass: 14 digits after 订单号 are appended by both
  // labelled_numbers and long_digit_strings.
  detect_rules_second_pass(index, spans);      // 13: case, document and labelled numbers, …
  detect_masked_ids(index, spans);             // 14
  detect_table_columns(index, spans);          // 15
  detect_number_lists(index, spans);           // 16
  detect_residential_compounds(index, spans);  // 17
  detect_masked_names(index, spans);           // 18
  detect_dotted_names(index, spans);           // 19
  detect_bank_branches(index, spans);          // 20
  detect_tribunals(index, spans);              // 21
  detect_village_groups(index, spans);         // 22
  detect_labelled_addresses(index, spans);     // 23
  detect_communities(index, spans);            // 24
  detect_attendee_names(index, spans);         // 25
  detect_labelled_ids(index, spans);           // 26: identifiers, ages, ethnicity, health
  detect_named_things(index, spans);           //     regions, brands, domains, …
  detect_english(index, spans);                //     English text
  detect_quantities(index, spans);             //     amounts, dates, numbers
  extend_landline_tails(index, spans);         // 27: extensions after landline numbers
  return spans;
}

bool keyword_before(std::u32string_view chars, std::size_t p,
                    std::span<const std::u32string_view> keywords) {
  // Counted before blanks are dropped, so wide gaps shorten the reach: 20 blanks among the 24
  // characters leave only 4 to search.
  constexpr std::size_t kLookBack = 24;
  constexpr std::size_t kKeep = 12;
  if (p > chars.size()) p = chars.size();
  const std::size_t from = p > kLookBack ? p - kLookBack : 0;

  // Holds at most p - from characters, which never exceeds kLookBack, so the loop needs no bounds
  // check.
  char32_t window[kLookBack];
  std::size_t n = 0;
  for (std::size_t i = from; i < p; ++i) {
    if (!is_white_space(chars[i])) window[n++] = chars[i];
  }
  // With p = 30 and 4 blanks in between, from is 6, n is 20 and the tail starts at window + 8. A
  // keyword longer than 12 characters, or cut by that start, cannot match.
  const std::u32string_view tail =
      n > kKeep ? std::u32string_view(window + n - kKeep, kKeep) : std::u32string_view(window, n);
  for (const std::u32string_view keyword : keywords) {
    // find reports an empty keyword at position 0, so without the first test one empty entry would
    // make every call true.
    if (!keyword.empty() && tail.find(keyword) != std::u32string_view::npos) return true;
  }
  return false;
}

bool keyword_before(std::u32string_view chars, std::size_t p,
                    std::initializer_list<std::u32string_view> keywords) {
  // The explicit span selects the other overload; passing the list itself would call this function
  // again without end.
  return keyword_before(chars, p, std::span<const std::u32string_view>(keywords));
}

}  // namespace kovra
