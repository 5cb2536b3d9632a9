// The command table: every command the page can call, by its exact name, with how it runs and
// the body that answers it. Each command file contributes its own list; `command_table` joins
// them. Names are matched exactly (byte for byte, case-sensitive).
//
// A body reads its arguments with `CommandArgs` (a rejection ends it before any lock is taken)
// and answers a JSON value or one error text. Bodies may run on any thread: synchronous ones on
// the command thread, one at a time; asynchronous ones on the task pool, several at once.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "commands/command_args.h"
#include "commands/command_context.h"
#include "kovra/error.h"
#include "kovra/json_record.h"

namespace kovra {

// A command's answer: the value, written as compact JSON, or the error text the page's call is
// rejected with.
using CommandResult = std::expected<OrderedJson, std::string>;

enum class CommandRun : std::uint8_t {
  Sync,   // runs at once on the calling thread
  Async,  // runs as a task of the pool; may show dialogs, read or write documents, use the network
};

using CommandBody = CommandResult (*)(CommandContext& context, const CommandArgs& args);

struct Command {
  std::string_view name;
  CommandRun run;
  CommandBody body;
};

// The answer of a command without a value.
inline CommandResult null_answer() { return OrderedJson(nullptr); }
// A failure answered with the error's display text.
inline CommandResult error_answer(const Error& error) { return std::unexpected(error.display()); }

// The command lists of each command file.
std::span<const Command> text_commands();          // detect … status
std::span<const Command> word_list_commands();     // get_dict … reveal
std::span<const Command> settings_commands();      // get_settings, save_settings
std::span<const Command> mapping_file_commands();  // export_mapping, import_mapping
std::span<const Command> scheme_file_commands();   // export_scheme, import_scheme
std::span<const Command> report_commands();        // report_error, report_status
std::span<const Command> document_commands();      // open_file … take_pending_file
std::span<const Command> page_commands();          // page_image, auto_boxes, span_boxes
std::span<const Command> export_commands();        // export_file … restore_path
std::span<const Command> batch_commands();         // batch_pick_files … batch_cancel
std::span<const Command> update_commands();        // check_update, install_update

// Every command, in no particular order; built once.
std::span<const Command> command_table();

// The command named exactly `name`, or null.
const Command* find_command(std::string_view name);

}  // namespace kovra
