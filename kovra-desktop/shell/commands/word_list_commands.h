// The word-list, scheme, rule and log commands: get_dict, save_dict, schemes, test_rule,
// check_rules, log_client_error, reveal_log and reveal (listed by `word_list_commands`,
// commands/command_table.h), and the routine that turns the word-list text into the engine's
// word list, which start-up also runs on the loaded `dict.txt`.
#pragma once

#include <string_view>

#include "engine/engine.h"

namespace kovra {

// Replaces the engine's word list by the entries of the word-list text `text` (the line grammar
// of engine/dictionary.h: one word a line, an optional kind label after the first tab, "," or
// "，", `Custom` when the label is missing or unknown). The engine's matcher for the old list is
// dropped and rebuilt on its next search. The caller holds the engine's lock. Never fails.
void apply_custom_dict(Engine& engine, std::string_view text);

}  // namespace kovra
