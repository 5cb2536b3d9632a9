/*
 * Collects the non-blank characters left of a position in a fixed stack buffer, so no call
 * allocates, then searches the end of that buffer for each keyword in turn.
 */
#include "rules/keyword_before.h"

#include "kovra/text.h"

namespace kovra {

bool keyword_before(std::u32string_view chars, std::size_t p,
                    std::span<const std::u32string_view> keywords) {
  constexpr std::size_t kLookBack = 24;
  constexpr std::size_t kKeep = 12;
  if (p > chars.size()) p = chars.size();
  const std::size_t from = p > kLookBack ? p - kLookBack : 0;

  char32_t window[kLookBack];
  std::size_t n = 0;
  // At most kLookBack characters are visited, so n cannot run past the window.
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

// The span only borrows the list's array, which outlives this call.
bool keyword_before(std::u32string_view chars, std::size_t p,
                    std::initializer_list<std::u32string_view> keywords) {
  return keyword_before(chars, p, std::span<const std::u32string_view>(keywords));
}

}  // namespace kovra
