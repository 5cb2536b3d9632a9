#include <algorithm>
#include <stdexcept>

#include "kovra/text.h"

namespace kovra {

TextIndex index_text(std::string_view text) {
  TextIndex index;
  index.text = text;
  // Sized exactly and filled once: for large texts the cost is in touching the memory.
  index.chars.resize(utf8_length(text));
  index.byte_to_char.reserve(text.size() + 1);
  std::uint64_t count = 0;
  for (std::size_t i = 0; i < text.size();) {
    char32_t c;
    const std::size_t n = std::min(decode_at(text, i, c), text.size() - i);
    index.byte_to_char.insert(index.byte_to_char.end(), n, count);
    index.chars[count] = c;
    ++count;
    i += n;
  }
  index.byte_to_char.push_back(count);
  return index;
}

std::string text_slice(const TextIndex& index, std::uint64_t a, std::uint64_t b) {
  if (b < a || b > index.chars.size()) {
    throw std::out_of_range("text_slice: range [" + std::to_string(a) + ", " + std::to_string(b) +
                            ") outside " + std::to_string(index.chars.size()) + " characters");
  }
  return to_utf8(std::u32string_view(index.chars).substr(a, b - a));
}

}  // namespace kovra
