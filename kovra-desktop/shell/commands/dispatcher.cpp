// Dispatching calls to command bodies.
#include "commands/dispatcher.h"

#include <exception>
#include <string>
#include <utility>

#include "app/panic_hook.h"
#include "commands/messages.h"

namespace kovra {

// Both the synchronous and the pooled path run the body through `run_command`, so an exception it
// throws becomes an ordinary error answer.
CommandResult run_command(const Command& command, CommandContext& context, const Json& args) {
  try {
    return command.body(context, CommandArgs(command.name, args));
  } catch (...) {
    PanicInfo info = panic_info(std::current_exception());
    run_panic_hook(info);
    std::string text(messages::kCommandCrashed);
    // Without a message the answer is the bare prefix.
    text.append(info.message.value_or(""));
    return std::unexpected(std::move(text));
  }
}

bool Dispatcher::dispatch(std::string_view name, Json args, Reply reply) {
  const Command* command = find_command(name);
  if (command == nullptr) return false;
  if (command->run == CommandRun::Sync) {
    reply(run_command(*command, context_, args));
    return true;
  }
  // The task outlives this call, so it owns `args` and `reply`; `command` points into the static
  // table, and the context is captured directly rather than through `this`.
  pool_.post([&context = context_, command, args = std::move(args), reply = std::move(reply)] {
    reply(run_command(*command, context, args));
  });
  return true;
}

}  // namespace kovra
