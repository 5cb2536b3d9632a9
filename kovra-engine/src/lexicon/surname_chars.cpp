// Surname tests shared by every name pass (see surname_chars.h).
#include "lexicon/surname_chars.h"

#include <string>
#include <string_view>

#include "kovra/text.h"
#include "lexicon/surnames.h"
#include "text/span_words.h"

namespace kovra {

namespace {

// The one-character entries of SURNAMES as one character text, built once.
const std::u32string& one_character_surnames() {
  // Initialising a local static is thread-safe, so concurrent first calls still build the text
  // once.
  static const std::u32string chars = [] {
    std::u32string out;
    std::string_view rest = SURNAMES;
    while (!rest.empty()) {
      const std::size_t bar = rest.find('|');
      const std::string_view entry = rest.substr(0, bar);
      const std::u32string decoded = decode_utf8(entry);
      // The length is tested after decoding, since one of these characters takes three bytes in
      // UTF-8; 欧阳 decodes to two and is left out.
      if (decoded.size() == 1) out += decoded;
      // Without a further bar, `bar + 1` would wrap to 0 and yield the same entry forever, so the
      // last entry empties `rest` explicitly.
      rest = bar == std::string_view::npos ? std::string_view{} : rest.substr(bar + 1);
    }
    return out;
  }();
  return chars;
}

}  // namespace

bool is_surname_char(char32_t c) { return span_words::in_chars(c, one_character_surnames()); }

bool continues_common_word(const TextIndex& index, std::uint64_t i) {
  if (i == 0 || i >= index.size()) return false;
  const char32_t c = index.chars[i];
  const char32_t prev = index.chars[i - 1];
  for (const CommonWordPair& pair : COMMON_WORD_PAIRS) {
    if (pair.surname != c) continue;
    if (span_words::in_chars(prev, pair.before)) return true;
    // Each surname has one pair in the table, so its first match decides: in 3周 the 3 is not in
    // `before`, but the digit test returns true.
    return (c == U'周' || c == U'时') && is_ascii_digit(prev);
  }
  return false;
}

}  // namespace kovra
