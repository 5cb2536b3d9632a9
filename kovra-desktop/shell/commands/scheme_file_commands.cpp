// Commands (being built).
#include "commands/command_table.h"

namespace kovra {

std::span<const Command> scheme_file_commands() { return {}; }

}  // namespace kovra
