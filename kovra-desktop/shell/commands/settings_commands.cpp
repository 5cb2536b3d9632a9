// Commands (being built).
#include "commands/command_table.h"

namespace kovra {

std::span<const Command> settings_commands() { return {}; }

}  // namespace kovra
