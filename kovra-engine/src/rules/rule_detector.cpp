#include "rules/rule_detector.h"

#include "ids/labelled_ids.h"
#include "rules/digit_runs.h"
#include "rules/second_pass.h"
#include "text/unicode.h"

namespace kovra {

std::vector<Span> detect_rules(const TextIndex& index) {
  // The passes in their fixed order; the list grows as the rule families are added.
  std::vector<Span> spans;
  detect_digit_runs(index, spans);         // 1: phone, landline, identity and card numbers
  detect_rules_second_pass(index, spans);  // 13: case, document and labelled numbers, …
  detect_labelled_ids(index, spans);       // 26: labelled identifiers, ages, ethnicity, health
  return spans;
}

bool keyword_before(std::u32string_view chars, std::size_t p,
                    std::span<const std::u32string_view> keywords) {
  constexpr std::size_t kLookBack = 24;
  constexpr std::size_t kKeep = 12;
  if (p > chars.size()) p = chars.size();
  const std::size_t from = p > kLookBack ? p - kLookBack : 0;

  char32_t window[kLookBack];
  std::size_t n = 0;
  for (std::size_t i = from; i < p; ++i) {
    if (!is_white_space(chars[i])) window[n++] = chars[i];
  }
  const std::u32string_view tail =
      n > kKeep ? std::u32string_view(window + n - kKeep, kKeep) : std::u32string_view(window, n);
  for (const std::u32string_view keyword : keywords) {
    if (!keyword.empty() && tail.find(keyword) != std::u32string_view::npos) return true;
  }
  return false;
}

bool keyword_before(std::u32string_view chars, std::size_t p,
                    std::initializer_list<std::u32string_view> keywords) {
  return keyword_before(chars, p, std::span<const std::u32string_view>(keywords));
}

}  // namespace kovra
