#include <algorithm>
#include <stdexcept>

#include "kovra/text.h"

namespace kovra {

namespace {

// Fills the byte table of `index.text` and, when `decode` is on, its characters.
void build(TextIndex& index, bool decode) {
  const std::string_view text = index.text;
  const std::size_t blocks = (text.size() + 63) / 64;
  index.starts.assign(blocks, 0);
  index.chars_before.resize(blocks);
  std::uint64_t count = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {  // most characters of most texts: no call
      index.starts[i / 64] |= std::uint64_t{1} << (i % 64);
      if (decode) index.chars[count] = byte;
      ++count;
      ++i;
      continue;
    }
    char32_t c;
    const std::size_t n = std::min(decode_at(text, i, c), text.size() - i);
    index.starts[i / 64] |= std::uint64_t{1} << (i % 64);
    if (decode) index.chars[count] = c;
    ++count;
    i += n;
  }
  std::uint64_t before = 0;
  for (std::size_t k = 0; k < blocks; ++k) {
    index.chars_before[k] = before;
    before += static_cast<std::uint64_t>(std::popcount(index.starts[k]));
  }
}

}  // namespace

TextIndex index_text(std::string_view text) {
  TextIndex index;
  index.text = text;
  // Sized exactly and filled once: for large texts the cost is in touching the memory.
  index.chars.resize(utf8_length(text));
  build(index, true);
  return index;
}

TextIndex index_text(std::string_view text, std::u32string chars) {
  TextIndex index;
  index.text = text;
  index.chars = std::move(chars);
  build(index, false);
  return index;
}

std::size_t TextIndex::byte_at_char(std::uint64_t i) const {
  if (i >= chars.size()) return text.size();
  // The block where character i starts: the last one with fewer characters before it than i + 1.
  const auto after = std::upper_bound(chars_before.begin(), chars_before.end(), i);
  const std::size_t block = static_cast<std::size_t>(after - chars_before.begin()) - 1;
  std::uint64_t bits = starts[block];
  for (std::uint64_t skip = i - chars_before[block]; skip > 0; --skip) bits &= bits - 1;
  return block * 64 + static_cast<std::size_t>(std::countr_zero(bits));
}

std::string text_slice(const TextIndex& index, std::uint64_t a, std::uint64_t b) {
  if (b < a || b > index.chars.size()) {
    throw std::out_of_range("text_slice: range [" + std::to_string(a) + ", " + std::to_string(b) +
                            ") outside " + std::to_string(index.chars.size()) + " characters");
  }
  return to_utf8(std::u32string_view(index.chars).substr(a, b - a));
}

}  // namespace kovra
