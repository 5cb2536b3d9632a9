// The two halves of `dictionary_find` (kovra/engine.h), for searching several texts at once:
// `dictionary_prepare` builds the matcher when it is absent (it needs the dictionary
// exclusively); `dictionary_hits` then only reads the dictionary and may run on several threads
// at once. Without a prepared matcher `dictionary_hits` finds nothing.
#pragma once

#include <vector>

#include "kovra/engine.h"
#include "kovra/kinds.h"
#include "kovra/text.h"

namespace kovra {

void dictionary_prepare(Dictionary& dictionary);
std::vector<Span> dictionary_hits(const Dictionary& dictionary, const TextIndex& index);

}  // namespace kovra
