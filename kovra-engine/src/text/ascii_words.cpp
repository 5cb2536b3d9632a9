/*
 * Copies the front of a text up to its first byte that is no ASCII letter: "Ltd." gives "Ltd".
 */
#include "text/ascii_words.h"

#include <algorithm>

#include "kovra/text.h"

namespace kovra {

std::string leading_ascii_letters(std::string_view text) {
  const auto end = std::find_if_not(text.begin(), text.end(), [](char c) {
    return is_ascii_letter(static_cast<unsigned char>(c));
  });
  return std::string(text.begin(), end);
}

}  // namespace kovra
