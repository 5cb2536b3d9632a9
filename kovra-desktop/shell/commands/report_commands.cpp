// Commands (being built).
#include "commands/command_table.h"

namespace kovra {

std::span<const Command> report_commands() { return {}; }

}  // namespace kovra
