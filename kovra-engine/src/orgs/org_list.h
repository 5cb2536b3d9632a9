// The built-in organisation list (org_list_data.h) and its search. The list text is read by a
// line grammar: a line whose first character is "#" is a comment (nothing is trimmed before that
// test); every other line is split at "|", each piece trimmed of white space, and empty pieces
// dropped; the remaining pieces are the entries, in order. The entries are compiled once per
// process into one leftmost-longest matcher that ignores ASCII case (ibm finds IBM).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kovra/kinds.h"
#include "kovra/matcher.h"
#include "kovra/text.h"

namespace kovra {

// The entries of a list text under the line grammar above, in order (repeats kept).
std::vector<std::string> parse_org_list(std::string_view list);

// The matcher over the entries of `BUILTIN_ORG_LIST`, built on the first call by a thread-safe
// one-time initialisation and shared read-only afterwards.
const Matcher& org_list_matcher();

// The listed organisations of the text, as spans of kind Org and source Dict in text order; the
// matches never overlap (leftmost, then longest). A match of an entry that begins with an ASCII
// letter or digit is rejected when an ASCII letter or digit stands right before or after it
// (Temu inside Temukey); other entries are always kept. Never fails; safe from any thread.
std::vector<Span> find_listed_orgs(const TextIndex& index);

}  // namespace kovra
