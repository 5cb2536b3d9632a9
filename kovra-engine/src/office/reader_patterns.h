// The patterns the Open XML reader finds text with. Office XML is never parsed into a tree: each
// part's raw text is scanned left to right with one combined pattern, and only the pieces taken
// are decoded.
//
// Every pattern runs on the linear-time back end. Where a pattern would need a word boundary
// after a tag name (`<w:br` but not `<w:brk`), it says the same with a class instead: the tag
// name is followed by the end of the tag or by a character that is not a word character. The
// tests hold each rewritten form against the form with the boundary on both back ends.
//
// The reader searches without capture groups, which lets the engine answer from its fast
// automata alone, and takes the pieces it needs from the matched text: what a group would hold
// follows from the match (`element_content`, `cell_attributes_range`). The tests hold those
// pieces against the patterns' groups.
//
// Each accessor compiles its pattern once per process, on first use; the patterns are immutable
// and shared by all threads.
#pragma once

#include <string_view>

#include "kovra/regex.h"

namespace kovra::reader_patterns {

// Word: the parts read (main document, headers, footers, footnotes, endnotes, comments directly
// under word/) and, in them, text runs (group 1) and the separators "</w:p>", "<w:tab/>",
// `<w:br .../>`, "<w:cr/>", "</w:tc>", "</w:tr>".
const Regex& word_parts();
const Regex& word_text();

// PowerPoint: slides, notes pages and comment parts (group 1 the folder and stem, group 3 the
// number), and in them text runs of `a:t` and `p:text` (group 1) and the separators "</a:p>",
// `<a:br .../>`, "</a:tc>", "</a:tr>", "</p:text>".
const Regex& ppt_parts();
const Regex& ppt_text();

// Excel shared strings: an item with its content (group 1) or the empty item "<si/>", which is
// also `shared_item_empty` on its own; a text element's content (group 1); a phonetic guide run.
const Regex& shared_item();
const Regex& shared_item_empty();
const Regex& text_element();
const Regex& phonetic_run();

// Excel worksheets: the sheet parts (group 1 the number), a row with its body (group 1), a cell
// with its attributes (group 1) and content (group 2, absent for a self-closing cell), which is
// `cell_empty` on its own, a cell attribute r, s or t (group 1) with its value (group 2), and a
// cell's value (group 1).
const Regex& sheet_parts();
const Regex& row();
const Regex& cell();
const Regex& cell_empty();
const Regex& cell_attr();
const Regex& cell_value();

// The content of a match of an element with content (a text run of `word_text` or `ppt_text`, a
// `text_element`, a `shared_item` with content, a `row`, a `cell` with content, a `cell_value`):
// from the byte after the `>` that ends its start tag to the `<` that starts its end tag. This is
// group 1 of those patterns (group 2 of `cell`).
RegexMatch::Group element_content(std::string_view subject, const RegexMatch& m);

// Whether a match of `cell` or `cell_empty` is a self-closing cell.
bool is_self_closing(std::string_view subject, const RegexMatch& m);

// The attributes of a match of `cell` or `cell_empty`: from the byte after "<c" to the `>` that
// ends its start tag, or to the "/" of a self-closing cell's "/>" (group 1 of both patterns).
RegexMatch::Group cell_attributes_range(std::string_view subject, const RegexMatch& m);

}  // namespace kovra::reader_patterns
