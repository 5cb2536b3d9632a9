// How the tokens of a text are fed to the named-entity model: in windows of at most 254 tokens,
// consecutive windows sharing 16 tokens, each seen by the model as [CLS], the window's ids, [SEP].
// Tokens in a shared stretch are decoded in both windows; overlap resolution settles duplicates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <vector>

#include "ner/tokenizer.h"

namespace kovra {

inline constexpr std::size_t kWindowTokens = 254;  // tokens per window, without [CLS] and [SEP]
inline constexpr std::size_t kWindowOverlap = 16;  // tokens shared by consecutive windows

// Tokens [first, end) of the text's token list.
struct TokenWindow {
  std::size_t first = 0;
  std::size_t end = 0;
  std::size_t size() const { return end - first; }
  friend bool operator==(const TokenWindow&, const TokenWindow&) = default;
};

// Writes a window as "[first,end)", for logs and test messages.
std::ostream& operator<<(std::ostream& out, const TokenWindow& window);

// The windows over `token_count` tokens, in order: the first starts at 0, each ends at most 254
// tokens after its start, the next starts 16 tokens before the previous end, and the last ends at
// `token_count`. No windows for no tokens.
std::vector<TokenWindow> plan_windows(std::size_t token_count);

// The model input of one window: `cls_id`, the ids of the window's tokens, `sep_id`.
std::vector<std::int64_t> window_input_ids(std::span<const WordToken> tokens, TokenWindow window,
                                           std::uint64_t cls_id, std::uint64_t sep_id);

}  // namespace kovra
