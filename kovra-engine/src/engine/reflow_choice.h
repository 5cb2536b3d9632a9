// Which second text detection reads besides the input: the reflowed copy, or, for hard-wrapped
// prose (eight or more paragraphs separated by blank lines, most of them ending like a sentence),
// the copy with the blank lines closed up before the lines are joined. A pure function; safe to
// call from any thread.
#pragma once

#include <optional>
#include <string_view>

#include "engine/reflow.h"

namespace kovra {

// The second text of detection for `chars`, with its map back into `chars`; none when the reflow
// changes nothing. `join` as for `reflow_text`.
std::optional<Reflowed> second_text(std::u32string_view chars, bool join);

}  // namespace kovra
