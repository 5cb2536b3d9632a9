// The patterns of the organisation pattern recogniser (organisations.h): the candidate pattern
// assembled from the name characters and the suffixes (org_words.h), and the small patterns its
// trimming and rejection steps search inside a candidate. The `*_regex` accessors compile each
// pattern once per process on first use ("bad regex" ends the process, as for every built-in
// pattern) and share it read-only between threads.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "text/regex.h"
#include "text/text_index.h"

namespace kovra::orgs {

// `ORG_NAME_CHAR`: one Han character, ASCII letter or digit, full- or half-width parenthesis or
// middle dot, unless it is one of `ORG_NAME_STOP_CHARS`.
std::string org_name_char_class();

// The alternation of `ORG_SUFFIXES` in list order, without brackets.
std::string org_suffix_alternation();

// `ORG_PATTERN`: 2 to 24 name characters (as few as possible) and a suffix, then any number of
// further groups of up to 12 name characters and a suffix (as many as possible).
std::string org_pattern();

// The candidate pattern as one regular expression. Its automaton grows with every distinct run of
// characters it meets (24 and 12 counted repetitions of a large class), so on varied text it is
// too slow to search with; `find_org_candidates` finds the same matches. Kept as the reference
// the candidate search is tested against.
const Regex& org_regex();

// One match of `ORG_PATTERN`: the characters [start, end).
struct OrgCandidate {
  std::size_t start = 0;
  std::size_t end = 0;
  friend bool operator==(const OrgCandidate&, const OrgCandidate&) = default;
};

// The successive non-overlapping leftmost-first matches of `ORG_PATTERN` in the text, left to
// right, exactly as a search with `org_regex` would report them, in time linear in the text: one
// scan for the runs of name characters (`ORG_NAME_CHAR`), then at each start the fewest name
// characters (2 to 24) followed by a suffix (the first entry of `ORG_SUFFIXES` found there), then
// as many further groups as possible, each of the most name characters (12 down to 0) followed
// by a suffix.
std::vector<OrgCandidate> find_org_candidates(const TextIndex& index);
// `BUILDING_NUMBER_PATTERN`: digits and a building, floor, room or unit word (8号, 3号楼, 12层).
const Regex& building_number_regex();
// `NUMBERING_PATTERN`: a bracketed list number at the start, such as （一） or (3).
const Regex& numbering_regex();
// A year: four digits, an optional blank and 年.
const Regex& year_regex();
// A count of bodies: digits, an optional blank and 家, 个, 所 or 座.
const Regex& count_regex();

}  // namespace kovra::orgs
