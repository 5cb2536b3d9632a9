// Text reflow: a normalised copy of a text for a second detection pass, with spaced-out Chinese
// lines closed up and, when allowed, hard-wrapped lines joined; with a map from each character of
// the copy to the input character it came from.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovra {

struct Reflowed {
  std::u32string text;             // the copy
  std::vector<std::uint64_t> map;  // map[k]: index in the input of the copy's character k
};

// None when the reflow would change nothing; `join` allows joining lines.
std::optional<Reflowed> reflow_text(std::u32string_view chars, bool join);

}  // namespace kovra
