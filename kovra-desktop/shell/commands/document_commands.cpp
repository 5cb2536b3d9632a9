// The document commands: `open_file` asks for a file with the open dialog and opens it,
// `open_path` opens a given path (a dropped file, the file named at start), `close_file` drops the
// open document, `take_pending_file` hands over the file named on the command line. Opening loads
// under the engine lock and replaces the open document only when the load succeeds; a cancelled
// dialog or a failed load leaves it as it was.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "app/document_opening.h"
#include "app/file_dialogs.h"
#include "app/messages.h"
#include "commands/command_table.h"
#include "kovra/text.h"
#include "kovra/wire_forms.h"

namespace kovra {
namespace {

CommandResult open_answer(CommandContext& context, const std::filesystem::path& path) {
  std::expected<DocInfo, std::string> info =
      open_document(context.state, context.platform.events, path);
  if (!info) return std::unexpected(std::move(info.error()));
  return record_json(*info);
}

CommandResult open_file(CommandContext& context, const CommandArgs&) {
  const std::optional<std::filesystem::path> path =
      open_dialog(context.platform.dialogs, messages::kOpenDocumentTitle);
  if (!path) return null_answer();
  return open_answer(context, *path);
}

CommandResult open_path(CommandContext& context, const CommandArgs& args) {
  auto path = args.required("path", text_from_json);
  if (!path) return std::unexpected(std::move(path.error()));
  return open_answer(context, std::filesystem::path(*path));
}

CommandResult close_file(CommandContext& context, const CommandArgs&) {
  std::optional<OpenDocument> dropped;
  {
    Locked<std::optional<OpenDocument>> open = context.state.lock_open_document();
    dropped = std::exchange(*open, std::nullopt);
  }
  // `dropped` (a whole package, possibly large) is freed here, after the lock is released.
  return null_answer();
}

CommandResult take_pending_file(CommandContext& context, const CommandArgs&) {
  std::optional<std::filesystem::path> path;
  {
    Locked<std::optional<std::filesystem::path>> pending = context.state.lock_pending_file();
    path = std::exchange(*pending, std::nullopt);
  }
  if (!path) return null_answer();
  return OrderedJson(utf8_repair(path->string()));
}

constexpr std::array kCommands{
    Command{"open_file", CommandRun::Async, open_file},
    Command{"open_path", CommandRun::Async, open_path},
    Command{"close_file", CommandRun::Sync, close_file},
    Command{"take_pending_file", CommandRun::Sync, take_pending_file},
};

}  // namespace

std::span<const Command> document_commands() { return kCommands; }

}  // namespace kovra
