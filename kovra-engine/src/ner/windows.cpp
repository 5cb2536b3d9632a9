/*
 * Plans overlapping token ranges from a count alone, then builds the model's ids for one range at
 * a time; a window must lie within the `tokens` passed with it.
 */
#include "ner/windows.h"

#include <algorithm>
#include <ostream>

namespace kovra {

std::ostream& operator<<(std::ostream& out, const TokenWindow& window) {
  return out << "[" << window.first << "," << window.end << ")";
}

std::vector<TokenWindow> plan_windows(std::size_t token_count) {
  std::vector<TokenWindow> windows;
  std::size_t first = 0;
  while (token_count > 0) {
    const std::size_t end = std::min(first + kWindowTokens, token_count);
    windows.push_back(TokenWindow{first, end});
    // Stops before `first` steps back from the final end, which would add the same tail for ever:
    // 300 tokens give [0,254) and [238,300).
    if (end == token_count) break;
    first = end - kWindowOverlap;
  }
  return windows;
}

std::vector<std::int64_t> window_input_ids(std::span<const WordToken> tokens, TokenWindow window,
                                           std::uint64_t cls_id, std::uint64_t sep_id) {
  std::vector<std::int64_t> ids;
  ids.reserve(window.size() + 2);
  ids.push_back(static_cast<std::int64_t>(cls_id));
  for (std::size_t t = window.first; t < window.end; ++t) ids.push_back(tokens[t].id);
  ids.push_back(static_cast<std::int64_t>(sep_id));
  return ids;
}

}  // namespace kovra
