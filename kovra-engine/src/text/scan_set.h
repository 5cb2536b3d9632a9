// The built-in patterns that are searched over whole texts and rarely match, run together: one
// RE2::Set pass over a text tells which of them can match anywhere in it, so that a pattern that
// cannot is not run over the text (nor over any part of it) at all. Most texts of a kind leave
// the same patterns without a match, and each of them would otherwise scan every text alone.
//
// A built-in pattern joins the set when its first search over the whole text of a literal filter
// (literal_filter.h) found nothing there (regex.cpp), in the form `translate_unanchored` writes
// (regex_impl.h): without anchors or word boundaries, with classes widened for PCRE2 patterns,
// so that it matches wherever the pattern matches in a text or in any part of it. The set only
// ever grows; the answer for a text (kept by its literal filter, which runs the set when first
// asked) covers the members known then, and every later member may match. Thread-safe.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace kovra {

class ScanSet {
 public:
  // Adds a member (RE2 syntax); answers its number, or nothing when the set refuses it.
  static std::optional<std::size_t> add(std::string_view unanchored);

  // Which members can match in `text`: bit i for member i, for the members known now. Null when
  // the set could not tell (no members, or the set's search ran out of memory).
  static std::shared_ptr<const std::vector<bool>> run(std::string_view text);
};

}  // namespace kovra
