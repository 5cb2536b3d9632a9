// The relationship elements of a relationships part (".rels"), as the writers find them: each
// "<Relationship" element up to its first ">".
//
// The pattern is compiled once per process and shared; safe from any thread.
#pragma once

#include "kovra/regex.h"

namespace kovra {

// Matches one relationship element. "<Relationship" must end at a word boundary; the boundary is
// written out (a character that is neither a word character nor ">" starts the attributes) so
// that the pattern runs on the linear-time engine, even over a part without any ">".
const Regex& relationship_elements();

}  // namespace kovra
