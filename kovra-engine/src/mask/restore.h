// From a text with placeholders back to the real text. `restore_text` takes a text that carries
// numbered placeholders and user replacement texts (an AI assistant's reply, an edited copy) and
// puts the real texts of the session's mapping table back.
//
// Restoring runs in two phases:
//  1. Placeholders, written loosely: an opening bracket ("[", "【" or "［"), optional white space,
//     a name of Han-script characters and ASCII letters, optional white space, decimal digits,
//     optional white space and a closing bracket ("]", "】" or "］", not necessarily of the
//     opening's form). The key "[" + name + digits + "]" (digits as written) is looked up in
//     `entries`: a known key is replaced by its original text, an unknown one stays as written.
//     So [ 人名 1 ] and 【人名1] restore like [人名1], while [人名01] and [人名１] look up keys of
//     their own (and stay, as the table normally has none).
//  2. User replacement texts: when the session has any, their occurrences are turned back into
//     their originals, leftmost-longest (between equal texts the earlier override wins). This
//     phase looks only at the text phase 1 left unchanged, never inside a restored original.
// A text with nothing to restore comes back byte for byte.
//
// Reads the session only; the caller holds its lock. The text is valid UTF-8. One pass over the
// text per phase; no state between calls.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "mask/session.h"

namespace kovra {

// The text with every known placeholder and every user replacement text restored.
std::string restore_text(std::string_view text, const MaskSession& session);

// A user replacement text that phase 2 turned back, and at how many places.
struct RestoredReplacement {
  std::string replacement;
  std::size_t count = 0;

  friend bool operator==(const RestoredReplacement&, const RestoredReplacement&) = default;
};

// What `restore_text` answers, with the user replacement texts it turned back (each at least
// once, in the order of the session's `custom`). Phase 2 cannot tell an occurrence it made from
// the same text written for its own sake (a replacement such as "的" also occurs in ordinary
// words), so callers that show the result tell the user which texts were turned back.
struct RestoreOutcome {
  std::string text;
  std::vector<RestoredReplacement> replacements;
};
RestoreOutcome restore_text_counted(std::string_view text, const MaskSession& session);

}  // namespace kovra
