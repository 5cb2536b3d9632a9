// Chinese person names: the person-pattern pass of the rule detector and the acceptance helper
// every name pass shares. The pass finds a name after a field label, after a role or contact word,
// before a possessive tail (的电话 ...), with 先生/女士/小姐, and with a form of address (老张,
// 小王) or a title (张总, 王律师); every span it appends is a Person span of source Rule. It reads
// only the text, never the spans other passes appended, and neither merges nor removes spans. The
// vocabulary lives in surnames.h. All functions are pure; safe to call from several threads.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "kovra/kinds.h"
#include "kovra/text.h"

namespace kovra {

// The acceptance test of found names: appends {start, end, Person, Rule} to `out` unless the
// name's text begins with an entry of NAME_FALSE_PREFIXES, its first character merely ends a
// common word (`continues_common_word`), or it starts with an ambiguous surname followed by a
// character that shows a phrase (全在 ...). A range that is empty or reaches past the end of
// the text appends nothing.
void push_person(const TextIndex& index, std::vector<Span>& out, std::uint64_t start,
                 std::uint64_t end);

// True when `c` is a one-character entry of SURNAMES; compound surnames never count.
bool is_surname_char(char32_t c);

// True when `text` has the shape of a name as a form field holds it: Han characters only, a
// surname (compound or one character) and one or two further characters, whatever they are
// (蔡楚生, 王在晋, 欧阳娜娜). Says nothing of the acceptance test of `push_person`.
bool has_name_shape(std::u32string_view text);

// True when the character at `i` is one of the surname characters that often end a common word
// and the character before it completes such a word (对方, 关于, 公司, 上周, 3周, 十时 ...).
// False at i = 0 and at or past the end of the text.
bool continues_common_word(const TextIndex& index, std::uint64_t i);

// Pass 12 of the rule detector: the five person-pattern sub-passes in order — labelled names,
// names after role and contact words, names before possessive tails, honorifics, forms of
// address and titles. Appends Person spans of source Rule; the same characters may be reported
// several times.
void detect_person_names(const TextIndex& index, std::vector<Span>& out);

}  // namespace kovra
