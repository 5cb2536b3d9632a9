// The two written forms of a numbered placeholder besides the exact one of session.h
// ("[" + label + number + "]"):
//   - the loose form that restoring accepts: "[", "【" or "［", optional white space, a name of
//     Han-script characters and ASCII letters, optional white space, decimal digits (any
//     script's), optional white space, "]", "】" or "］";
//   - the strict form that rebuilds the counters: "[", a name of only Han-script characters or
//     only ASCII letters, decimal digits, "]", and nothing else.
// Plain functions over valid UTF-8; safe from any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kovra/masking.h"

namespace kovra {

// A loose placeholder: its name and digits as written, and the byte offset one past its closing
// bracket.
struct LoosePlaceholder {
  std::string_view name;
  std::string_view digits;
  std::size_t end = 0;
};

// Byte length of the opening bracket ("[", "【" or "［") at byte `pos` of `text`; 0 when none.
std::size_t opening_bracket_at(std::string_view text, std::size_t pos);

// The loose placeholder whose opening bracket ends at byte `pos` of `text`, if one is there.
std::optional<LoosePlaceholder> parse_loose_placeholder(std::string_view text, std::size_t pos);

// A loose placeholder of a text whose key the mapping table knows: its byte range and its
// original (owned by the session).
struct KnownPlaceholder {
  std::size_t start = 0;
  std::size_t end = 0;
  const std::string* original = nullptr;
};

// The loose placeholders of `text` whose key ("[" + name + digits + "]", the digits as written)
// the session's table knows, left to right and without overlaps; an unknown one is passed over
// whole. Reads the session only; the caller holds its lock.
std::vector<KnownPlaceholder> find_known_placeholders(std::string_view text,
                                                      const MaskSession& session);

// A key of the strict form, split into its name and its digits.
struct StrictPlaceholder {
  std::string_view name;
  std::string_view digits;
};

// The name and digits of `key` when the whole key has the strict form.
std::optional<StrictPlaceholder> parse_strict_placeholder(std::string_view key);

}  // namespace kovra
