// The user's word list in the running application: the routine that turns the word-list text into
// the engine's word list, and the one step that puts a new text in use, which start-up runs on the
// loaded `dict.txt` and the `save_dict` command on the saved text.
#pragma once

#include <string>
#include <string_view>

#include "app/app_state.h"
#include "kovra/engine.h"

namespace kovra {

// Replaces the engine's word list by the entries of the word-list text `text` (the line grammar
// of engine/dictionary.h: one word a line, an optional kind label after the first tab, "," or
// "，", `Custom` when the label is missing or unknown). The engine's matcher for the old list is
// dropped and rebuilt on its next search. The caller holds the engine's lock. Never fails.
void apply_custom_dict(Engine& engine, std::string_view text);

// Puts `text` in use: replaces the engine's word list with it (`apply_custom_dict`, under the
// engine lock, released before) and then keeps it as the raw word-list text (word-list text lock).
// Never fails; writes no file.
void use_word_list(AppState& state, std::string text);

}  // namespace kovra
