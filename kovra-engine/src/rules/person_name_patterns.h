// The assembled patterns of the person-pattern pass (person_names.h): each is the concatenation of
// fixed pieces and the vocabularies of surnames.h and person_name_words.h, assembled and compiled
// once on first use and kept for the life of the process. Safe to share between threads.
#pragma once

#include <string>

#include "kovra/regex.h"

namespace kovra {

// NAME_CHAR, the class of characters allowed after the surname: a Han character that is neither
// in NAME_STOP_CHARS nor in NAME_TAIL_STOP_CHARS. Pattern text, built on each call.
std::string name_char_class();

// A label, optional colons and white space, then group 1: a surname and one or two NAME_CHAR.
const Regex& labelled_name_regex();
// A label and the colon or blanks after it, or a signature label (乙方（签字）, 签字) and a colon;
// the value begins at the end of the match.
const Regex& labelled_value_regex();
// A role or lead word, optional colons and white space, then group 1: a surname of
// PATTERN_SURNAMES and one or two NAME_CHAR.
const Regex& role_name_regex();
// Group 1: a surname and one or two NAME_CHAR; then an optional white space and a tail word.
const Regex& name_before_tail_regex();
// A surname and 先生, 女士 or 小姐.
const Regex& honorific_name_regex();
// 老 or 小, a surname and a following character; a common surname and a title; any surname and a
// title.
const Regex& titled_name_regex();

}  // namespace kovra
