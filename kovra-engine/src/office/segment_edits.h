// Putting replacements into the XML of an Open XML package: which mapped pieces (segments) of the
// document's text get a new text, and the parts rewritten with them. Used by `write_document`
// for Word, Excel and PowerPoint documents; the document itself is never changed.
//
// Stateless; safe from any thread.
#pragma once

#include <cstddef>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kovra/document_writing.h"
#include "kovra/documents.h"

namespace kovra {

// The byte offset of every character of a valid UTF-8 text, plus its byte length at the end.
std::vector<std::size_t> char_byte_offsets(std::string_view text);

// The new text of each segment that a replacement touches, by segment index. A replacement's text
// goes into the first segment it overlaps; the characters it covers in later segments are left
// out of those; characters outside every segment are never written. `offsets` is
// `char_byte_offsets(document.text)`. The list is well-formed (kovra/document_writing.h).
std::map<std::size_t, std::string> segment_new_texts(const Document& document,
                                                     const std::vector<std::size_t>& offsets,
                                                     std::span<const Replacement> replacements);

// The parsed parts that change, with the new texts in place, by entry index (parts without a
// change are not copied):
//   - a text run gets the new text escaped; in a Word part, a run whose new text begins or ends
//     with a blank also gets xml:space="preserve" on its text tag unless the tag has xml:space;
//   - an Excel cell is replaced by an inline-string cell that keeps its reference and style;
//   - a shared string that only rewritten cells used is blanked to "<si><t></t></si>" (its slot
//     stays, so the other indices do not move).
// Each part is rebuilt in one pass. Segments must lie in their parts (the reader guarantees it).
std::map<std::size_t, std::string> edited_parts(
    const Document& document, const std::map<std::size_t, std::string>& new_texts);

}  // namespace kovra
