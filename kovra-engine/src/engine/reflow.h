// Text reflow: a normalised copy of a text for a second detection pass, with spaced-out Chinese
// lines closed up and, when allowed, hard-wrapped lines joined; with a map from each character of
// the copy to the input character it came from, so that findings on the copy can be moved back.
//
// Lines are the pieces between line feeds; a carriage return directly before a line feed belongs
// to the line break, not to the line, so text with CR LF breaks reflows like text with LF breaks
// (a kept break is copied whole, a joined break is dropped whole).
//
// A pure function of its arguments: safe to call from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/char_map.h"

namespace kovra {

struct Reflowed {
  std::u32string text;  // the copy
  CharMap map;          // map[k]: index in the input of the copy's character k; one entry per
                        // character of `text`, strictly increasing
};

// The reflowed copy of `chars`, or none when the reflow would change nothing. Spaced-out lines
// (at least four Han characters, at least half of them followed by one space and another Han
// character) lose the spaces and ideographic spaces between Han characters and ASCII digits;
// with `join` on, a line break between two characters that can continue a sentence, a name or a
// number is dropped. `join` is on for pasted and plain-text input, off for text extracted from
// other documents.
std::optional<Reflowed> reflow_text(std::u32string_view chars, bool join);

// `reflow_text` of `chars` made in the buffer of `chars` itself, so that a long text needs no
// second buffer of its length. On a change the copy takes the buffer over and `chars` is left
// empty; with none, `chars` is left as it was.
std::optional<Reflowed> reflow_in_place(std::u32string& chars, bool join);

}  // namespace kovra
