// Small tests shared by span plausibility and the organisation filter: a span's text and the
// windows of text around it, and word-list tests over character texts (membership, substring,
// prefix, suffix). Comparisons are exact, in whole characters. Pure functions over views into a
// `TextIndex`; the views live as long as the index.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "kovra/kinds.h"
#include "kovra/text.h"

namespace kovra::span_words {

// True when the span lies inside the text (start <= end <= character count).
inline bool span_in_text(const Span& span, const TextIndex& index) {
  return span.start <= span.end && span.end <= index.size();
}

// The characters of a span that lies inside the text.
inline std::u32string_view span_chars(const Span& span, const TextIndex& index) {
  return std::u32string_view(index.chars).substr(span.start, span.end - span.start);
}

// The up to `n` characters that end right before position `pos` (cut at the text's start).
inline std::u32string_view before(const TextIndex& index, std::uint64_t pos, std::uint64_t n) {
  const std::uint64_t from = pos > n ? pos - n : 0;
  return std::u32string_view(index.chars).substr(from, pos - from);
}

// The up to `n` characters from position `pos` on (cut at the text's end).
inline std::u32string_view after(const TextIndex& index, std::uint64_t pos, std::uint64_t n) {
  if (pos >= index.size()) return {};
  return std::u32string_view(index.chars).substr(pos, n);
}

// The character at `pos`, none when `pos` is at or past the end of the text.
inline std::optional<char32_t> char_at(const TextIndex& index, std::uint64_t pos) {
  if (pos >= index.size()) return std::nullopt;
  return index.chars[pos];
}

// The character right before position `pos`, none at the text's start.
inline std::optional<char32_t> char_before(const TextIndex& index, std::uint64_t pos) {
  if (pos == 0 || pos > index.size()) return std::nullopt;
  return index.chars[pos - 1];
}

// True when `c` is present and an ASCII letter or digit.
constexpr bool ascii_alnum(std::optional<char32_t> c) { return c && is_ascii_alnum(*c); }

// True when the character right before position `pos` is an ASCII letter or digit (none at the
// text's start).
inline bool ascii_alnum_before(const TextIndex& index, std::uint64_t pos) {
  return ascii_alnum(char_before(index, pos));
}

// True when the character at `pos` (the one right after a range that ends at `pos`) is an ASCII
// letter or digit (none at or past the text's end).
inline bool ascii_alnum_at(const TextIndex& index, std::uint64_t pos) {
  return ascii_alnum(char_at(index, pos));
}

// True when the character at `pos` is an ASCII digit (none at or past the text's end).
inline bool ascii_digit_at(const TextIndex& index, std::uint64_t pos) {
  const std::optional<char32_t> c = char_at(index, pos);
  return c && is_ascii_digit(*c);
}

// True when `c` is one of the characters of `set`.
constexpr bool in_chars(char32_t c, std::u32string_view set) {
  return set.find(c) != std::u32string_view::npos;
}

// True when `c` is present and one of the characters of `set`.
constexpr bool in_chars(std::optional<char32_t> c, std::u32string_view set) {
  return c && in_chars(*c, set);
}

// True when `text` equals one of `words`.
template <class Words>
constexpr bool is_one_of(std::u32string_view text, const Words& words) {
  return std::ranges::any_of(words, [&](std::u32string_view w) { return text == w; });
}

// True when `text` contains one of `words` as a substring. A word whose first character lies
// above every character of the text is passed over unsearched (Chinese words in Latin text).
template <class Words>
constexpr bool contains_any(std::u32string_view text, const Words& words) {
  const char32_t highest = text.empty() ? 0 : *std::max_element(text.begin(), text.end());
  return std::ranges::any_of(words, [&](std::u32string_view w) {
    return (w.empty() || w.front() <= highest) && text.find(w) != std::u32string_view::npos;
  });
}

// True when `text` starts with one of `words`.
template <class Words>
constexpr bool starts_with_any(std::u32string_view text, const Words& words) {
  return std::ranges::any_of(words, [&](std::u32string_view w) { return text.starts_with(w); });
}

// True when `text` ends with one of `words`.
template <class Words>
constexpr bool ends_with_any(std::u32string_view text, const Words& words) {
  return std::ranges::any_of(words, [&](std::u32string_view w) { return text.ends_with(w); });
}

// True when `text` contains `word` as a substring.
constexpr bool contains(std::u32string_view text, std::u32string_view word) {
  return text.find(word) != std::u32string_view::npos;
}

// The number of CJK characters (U+4E00..U+9FFF) in `text`.
inline std::size_t count_cjk(std::u32string_view text) {
  return static_cast<std::size_t>(std::ranges::count_if(text, is_han));
}

}  // namespace kovra::span_words
