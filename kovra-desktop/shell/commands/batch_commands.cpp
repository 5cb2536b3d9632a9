// The batch commands: the three pickers (files, a folder, the output folder), `batch_expand` for
// dropped paths, and `batch_start` / `batch_cancel`, which start the batch worker and ask it to
// stop before its next file. They touch only the two batch flags of the state; the worker does
// the rest and reports through the events "batch-item" and "batch-done".
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/batch_listing.h"
#include "app/batch_run.h"
#include "app/file_dialogs.h"
#include "commands/command_table.h"
#include "commands/messages.h"
#include "kovra/text.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;

// Lets the page choose documents for a batch, then start and stop it. The file and folder pickers
// and batch_expand turn their paths into file records through batch_list_answer; batch_start takes
// jobs from the page and hands them to start_batch. batch_start and batch_cancel share the flags
// batch_running and cancel_requested with the worker.
CommandResult batch_list_answer(std::span<const fs::path> paths) {
  return records_json(list_batch_files(paths));
}

CommandResult batch_pick_files(CommandContext& context, const CommandArgs&) {
  const std::vector<fs::path> chosen = context.platform.dialogs.open_files(
      OpenFileRequest{std::string(messages::kBatchPickFilesTitle), document_filter()});
  return batch_list_answer(chosen);
}

CommandResult batch_pick_folder(CommandContext& context, const CommandArgs&) {
  const std::optional<fs::path> folder = context.platform.dialogs.pick_folder(
      OpenFileRequest{std::string(messages::kBatchPickFolderTitle), std::nullopt});
  if (!folder) return null_answer();
  return batch_list_answer(std::span(&*folder, 1));
}

CommandResult batch_pick_output(CommandContext& context, const CommandArgs&) {
  const std::optional<fs::path> folder = context.platform.dialogs.pick_folder(
      OpenFileRequest{std::string(messages::kBatchPickOutputTitle), std::nullopt});
  if (!folder) return null_answer();
  // Folder names are plain bytes on Linux and need not be UTF-8, which a JSON string has to be.
  return OrderedJson(utf8_repair(folder->string()));
}

CommandResult batch_expand(CommandContext&, const CommandArgs& args) {
  auto texts = args.required("paths", texts_from_json);
  if (!texts) return std::unexpected(std::move(texts.error()));
  std::vector<fs::path> paths(texts->begin(), texts->end());
  return batch_list_answer(paths);
}

CommandResult batch_start(CommandContext& context, const CommandArgs& args) {
  auto jobs = args.required("files", batch_jobs_from_json);
  if (!jobs) return std::unexpected(std::move(jobs.error()));
  auto out_dir = args.optional("outDir", text_from_json);
  if (!out_dir) return std::unexpected(std::move(out_dir.error()));
  // Every argument check comes before the exchange: a return after it would leave batch_running
  // set with no worker started, and later starts would be refused.
  if (jobs->empty()) return std::unexpected(std::string(messages::kBatchNoFiles));
  if (context.state.batch_running.exchange(true)) {
    return std::unexpected(std::string(messages::kBatchStillRunning));
  }
  // Cleared only after the exchange has succeeded, so a refused start does not undo a cancel meant
  // for the running batch, and before the worker starts, so an old cancel does not stop the new
  // one.
  context.state.cancel_requested.store(false);
  start_batch(context.state, context.platform.events, std::move(*jobs), std::move(*out_dir));
  return null_answer();
}

CommandResult batch_cancel(CommandContext& context, const CommandArgs&) {
  // With no batch running the request has no lasting effect, since the next batch_start clears it.
  context.state.cancel_requested.store(true);
  return null_answer();
}

// The pickers are Async because a dialog waits for the user and would hold up the commands queued
// behind it; start and cancel are Sync, so they take effect in arrival order.
constexpr std::array kCommands{
    Command{"batch_pick_files", CommandRun::Async, batch_pick_files},
    Command{"batch_pick_folder", CommandRun::Async, batch_pick_folder},
    Command{"batch_pick_output", CommandRun::Async, batch_pick_output},
    Command{"batch_expand", CommandRun::Sync, batch_expand},
    Command{"batch_start", CommandRun::Sync, batch_start},
    Command{"batch_cancel", CommandRun::Sync, batch_cancel},
};

}  // namespace

std::span<const Command> batch_commands() { return kCommands; }

}  // namespace kovra
