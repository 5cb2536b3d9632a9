// The patterns of the organisation pattern recogniser (organisations.h): the candidate pattern
// assembled from the name characters and the suffixes (org_words.h), and the small patterns its
// trimming and rejection steps search inside a candidate. The `*_regex` accessors compile each
// pattern once per process on first use ("bad regex" ends the process, as for every built-in
// pattern) and share it read-only between threads.
#pragma once

#include <string>

#include "kovra/regex.h"

namespace kovra::orgs {

// `ORG_NAME_CHAR`: one Han character, ASCII letter or digit, full- or half-width parenthesis or
// middle dot, unless it is one of `ORG_NAME_STOP_CHARS`.
std::string org_name_char_class();

// The alternation of `ORG_SUFFIXES` in list order, without brackets.
std::string org_suffix_alternation();

// `ORG_PATTERN`: 2 to 24 name characters (as few as possible) and a suffix, then any number of
// further groups of up to 12 name characters and a suffix (as many as possible).
std::string org_pattern();

// The candidate pattern as one regular expression. Searching with it is slow on varied text (the
// automaton of its 24- and 12-fold repetitions of a large class outgrows the engine's cache), so
// the detector finds the same matches with `find_org_candidates` (org_candidates.h); this is the
// reference that search is tested against.
const Regex& org_regex();
// Whether one character belongs to `ORG_NAME_CHAR` (the class answered without the regex).
bool is_org_name_char(char32_t c);
// `BUILDING_NUMBER_PATTERN`: digits and a building, floor, room or unit word (8号, 3号楼, 12层).
const Regex& building_number_regex();
// `NUMBERING_PATTERN`: a bracketed list number at the start, such as （一） or (3).
const Regex& numbering_regex();
// A year: four digits, an optional blank and 年.
const Regex& year_regex();
// A count of bodies: digits, an optional blank and 家, 个, 所 or 座.
const Regex& count_regex();

}  // namespace kovra::orgs
