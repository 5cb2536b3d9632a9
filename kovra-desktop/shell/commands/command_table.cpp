// Joining the command files' lists into the one table.
#include "commands/command_table.h"

#include <algorithm>
#include <vector>

namespace kovra {

// The first call copies the command files' lists into one function-local static vector, whose
// initialisation is thread-safe. Nothing changes it afterwards, so the spans and `Command`
// pointers handed out stay valid while tasks run.
std::span<const Command> command_table() {
  static const std::vector<Command> table = [] {
    std::vector<Command> all;
    for (std::span<const Command> part :
         {text_commands(), word_list_commands(), settings_commands(), mapping_file_commands(),
          scheme_file_commands(), report_commands(), document_commands(), page_commands(),
          export_commands(), batch_commands(), update_commands()}) {
      all.insert(all.end(), part.begin(), part.end());
    }
    return all;
  }();
  return table;
}

const Command* find_command(std::string_view name) {
  std::span<const Command> table = command_table();
  // A linear scan: if two lists shared a name, the earlier list would win.
  auto found = std::ranges::find(table, name, &Command::name);
  return found == table.end() ? nullptr : &*found;
}

}  // namespace kovra
