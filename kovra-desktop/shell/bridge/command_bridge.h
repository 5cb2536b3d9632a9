// The one entry of every host (the window, the test host, the probe) into the command layer.
// Calls arrive as a command name and the argument object's JSON text, from any thread; the bridge
// queues them on its command thread, where synchronous commands run one at a time in arrival
// order, and hands asynchronous ones to its task pool. Hotkey actions are queued on the same
// command thread, so they never run beside a synchronous command.
//
// Owns the command thread, the pool and the dispatcher; borrows the context's state and services,
// which must outlive it. The destructor finishes what is queued.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "app/task_pool.h"
#include "commands/command_context.h"
#include "commands/dispatcher.h"

namespace kovra {

// Threads of the asynchronous pool.
inline constexpr std::size_t kCommandPoolThreads = 4;

class CommandBridge {
 public:
  explicit CommandBridge(CommandContext context, std::size_t pool_threads = kCommandPoolThreads);

  // Queues the call of `name` with `args_json` (an object's JSON text; empty counts as {}).
  // `reply` is called exactly once: with the answer, with "没有这个命令：NAME" for an unknown name,
  // or with a rejection when the arguments are not JSON.
  void invoke(std::string name, std::string args_json, Reply reply);

  // Queues `action` on the command thread (hotkey actions).
  void post_action(std::function<void()> action);

  CommandContext& context() { return context_; }

 private:
  CommandContext context_;  // outlives the pool, whose tasks use it until they end
  TaskPool pool_;
  Dispatcher dispatcher_;
  TaskPool command_thread_{1};  // destroyed first: nothing is dispatched after it stops
};

}  // namespace kovra
