// The command dispatcher: finds a call's command by its exact name, runs it on the right thread
// and answers the call once.
//
// A synchronous command runs on the calling thread (the host calls `dispatch` from its command
// thread) and is answered before `dispatch` returns. An asynchronous one is posted to the task
// pool and answered when its task ends; nobody awaits or cancels it. A body that throws is
// answered with "命令出错：…" and reported as a crash; the application goes on.
//
// Stateless apart from what it borrows: the context and the pool outlive the dispatcher, and the
// context outlives every task posted to the pool.
#pragma once

#include <functional>
#include <string_view>

#include "app/task_pool.h"
#include "commands/command_context.h"
#include "commands/command_table.h"
#include "kovra/json_record.h"

namespace kovra {

// Receives a call's answer, exactly once, on the thread that ran the command.
using Reply = std::function<void(CommandResult)>;

class Dispatcher {
 public:
  Dispatcher(CommandContext& context, TaskPool& pool) : context_(context), pool_(pool) {}

  // Runs command `name` with the argument object `args` and answers through `reply`. Answers
  // false, and leaves `reply` uncalled, when no command has this name.
  bool dispatch(std::string_view name, Json args, Reply reply);

  CommandContext& context() { return context_; }

 private:
  CommandContext& context_;
  TaskPool& pool_;
};

// Runs one command body on the calling thread, turning an escaped exception into an error answer.
CommandResult run_command(const Command& command, CommandContext& context, const Json& args);

}  // namespace kovra
