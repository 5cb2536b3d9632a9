// The user's word list: words that are always sensitive, each with a kind, searched with an exact
// leftmost-longest matcher. Hits are spans of source `User`. Owned by the engine; used under its
// lock.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/kind.h"
#include "text/matcher.h"
#include "text/text_index.h"

namespace kovra {

struct Dictionary {
  std::vector<std::pair<std::string, Kind>> words;  // trimmed, non-empty, in added order
  std::optional<Matcher> matcher;                   // built on the first search after a change
};

// Trims `word`; a blank word is ignored, otherwise appended and the matcher discarded.
void dictionary_add(Dictionary& dictionary, std::string_view word, Kind kind);

// The word-list hits in the index's text, in text order, source `User`. Builds the matcher when
// it is absent.
std::vector<Span> dictionary_find(Dictionary& dictionary, const TextIndex& index);

// Parses a word-list text (one word a line, optionally a tab, "," or "，" and a kind label).
Dictionary parse_dictionary(std::string_view text);

}  // namespace kovra
