// Queuing calls from a host onto the command thread.
#include "bridge/command_bridge.h"

#include <utility>

#include "commands/command_args.h"
#include "commands/messages.h"

namespace kovra {

// Takes calls off the caller's thread: invoke only queues, and the queued task parses the
// arguments, lets the dispatcher find the command and answers through `reply`. The dispatcher gets
// the member context_ because the parameter has already been moved from.
CommandBridge::CommandBridge(CommandContext context, std::size_t pool_threads)
    : context_(std::move(context)), pool_(pool_threads), dispatcher_(context_, pool_) {}

void CommandBridge::invoke(std::string name, std::string args_json, Reply reply) {
  command_thread_.post([this, name = std::move(name), args_json = std::move(args_json),
                        reply = std::move(reply)]() mutable {
    Json args = Json::object();
    if (!args_json.empty()) {
      args = Json::parse(args_json, nullptr, /*allow_exceptions=*/false);
      if (args.is_discarded()) {
        std::string text(messages::kArgumentsNotJson);
        reply(std::unexpected(text.append(name)));
        return;
      }
    }
    // `reply` is passed, not moved, since a false result leaves it to be called here.
    if (!dispatcher_.dispatch(name, std::move(args), reply)) {
      reply(std::unexpected(unknown_command_text(name)));
    }
  });
}

void CommandBridge::post_action(std::function<void()> action) {
  command_thread_.post(std::move(action));
}

}  // namespace kovra
