// Texts made of random tokens, for tests that compare a hand-written scanner or a faster search
// with the pattern it stands for over many small inputs. Deterministic for a given seed.
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace kovra::testing_support {

// `count` texts, each the concatenation of 0 to `max_tokens` tokens drawn from `tokens`.
inline std::vector<std::string> token_strings(const std::vector<std::string_view>& tokens,
                                              std::size_t count, std::size_t max_tokens,
                                              unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<std::size_t> length(0, max_tokens);
  std::uniform_int_distribution<std::size_t> pick(0, tokens.size() - 1);
  std::vector<std::string> texts;
  texts.reserve(count);
  for (std::size_t n = 0; n < count; ++n) {
    std::string text;
    for (std::size_t k = length(rng); k > 0; --k) text += tokens[pick(rng)];
    texts.push_back(std::move(text));
  }
  return texts;
}

}  // namespace kovra::testing_support
