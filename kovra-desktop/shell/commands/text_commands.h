// The text and session commands: detect, preview, commit, restore, mapping, set_replacement,
// reset_session and status (listed by `text_commands`, commands/command_table.h). This header
// exposes the pieces of them that other units and tests use on their own.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kovra {

// What `detect` compares its text with: the open document's text and whether that document is a
// plain-text file.
struct OpenDocumentText {
  std::string_view text;
  bool plain_text = false;
};

// The free-text flag `detect` hands to the engine: false only when a document other than a
// plain-text file is open and `text` equals its text byte for byte (the document's own, unedited
// text); true for typed or pasted text, a plain-text document and an edited document text.
bool detect_free_text(std::string_view text, const std::optional<OpenDocumentText>& open);

// The number of lines of a word-list text that hold a character other than white space (lines
// cut at line feeds, a carriage return before a line feed dropped): `status`'s `dict_count`.
std::uint64_t count_word_list_lines(std::string_view text);

}  // namespace kovra
