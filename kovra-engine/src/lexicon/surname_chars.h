// Character tests over the surname vocabulary that every name pass shares (the rule passes and
// the alias pass): is a character a one-character surname, and does a surname character at a
// position merely end a common word. Pure functions; safe to call from several threads.
#pragma once

#include <cstdint>

#include "kovra/text.h"

namespace kovra {

// True when `c` is a one-character entry of SURNAMES; compound surnames never count.
bool is_surname_char(char32_t c);

// True when the character at `i` is one of the surname characters that often end a common word
// and the character before it completes such a word (对方, 关于, 公司, 上周, 3周, 十时 ...).
// False at i = 0 and at or past the end of the text.
bool continues_common_word(const TextIndex& index, std::uint64_t i);

}  // namespace kovra
