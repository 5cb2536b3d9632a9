// The user's word list: words that are always sensitive, each with a kind, searched with an exact
// leftmost-longest matcher. Hits are spans of source `User`. Owned by the engine; used under its
// lock (`dictionary_find` needs it exclusively because it may store the matcher).
//
// Word-list text format (the word-list file, UTF-8): one entry a line (line feeds; a carriage
// return before a line feed is dropped). The first tab, "," or "，" of a line ends the word; the
// text after it, up to the next such separator, is the kind label. No separator, an empty label or
// a label that names no kind gives `Custom`. Word and label are trimmed of white space; lines
// without a word add nothing.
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

// Trims `word`; a blank word is ignored, otherwise appended (duplicates allowed) and the matcher
// discarded.
void dictionary_add(Dictionary& dictionary, std::string_view word, Kind kind);

// The word-list hits in the index's text: non-overlapping, leftmost-longest, the first-added entry
// deciding the kind among equal words; in text order, source `User`. Builds the matcher when it
// is absent; an empty list answers at once and builds nothing.
std::vector<Span> dictionary_find(Dictionary& dictionary, const TextIndex& index);

// Parses a word-list text into a new dictionary (no matcher yet). Loading the word-list file
// replaces the engine's whole dictionary with the result. Never fails.
Dictionary parse_dictionary(std::string_view text);

}  // namespace kovra
