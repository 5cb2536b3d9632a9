// Commands (being built).
#include "commands/command_table.h"

namespace kovra {

std::span<const Command> word_list_commands() { return {}; }

}  // namespace kovra
