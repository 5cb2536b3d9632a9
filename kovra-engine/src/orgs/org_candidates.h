// The candidate search of the organisation pattern recogniser: the matches of `ORG_PATTERN`
// (org_patterns.h) found by a direct scan instead of the regular expression, which is too slow on
// varied text. Pure function of the text; the suffix table is built once per process and shared
// read-only between threads.
#pragma once

#include <cstddef>
#include <vector>

#include "kovra/text.h"

namespace kovra::orgs {

// One match of `ORG_PATTERN`: the characters [start, end).
struct OrgCandidate {
  std::size_t start = 0;
  std::size_t end = 0;
  friend bool operator==(const OrgCandidate&, const OrgCandidate&) = default;
};

// The successive non-overlapping leftmost-first matches of `ORG_PATTERN` in the text, left to
// right, exactly as a search with `org_regex` would report them, in time linear in the text: one
// scan for the runs of name characters, then at each start the fewest name characters (2 to 24)
// followed by a suffix (the first entry of `ORG_SUFFIXES` that starts there), then as many
// further groups as possible, each of the most name characters (12 down to 0) that a suffix
// follows, and that suffix.
std::vector<OrgCandidate> find_org_candidates(const TextIndex& index);

}  // namespace kovra::orgs
