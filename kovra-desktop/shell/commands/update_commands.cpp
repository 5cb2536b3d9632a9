// The update commands: `check_update` asks the endpoint for a newer version and keeps what it
// found in the state; `install_update` takes that record out, downloads, checks and installs it,
// sending `update-progress` after every received chunk, and restarts into the new version. Both
// run on the task pool; the state's update lock is held only to read or replace the record.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "app/messages.h"
#include "app/updater.h"
#include "commands/command_table.h"

namespace kovra {
namespace {

OrderedJson update_info(const UpdateRecord& record) {
  OrderedJson info = OrderedJson::object();
  info["version"] = record.version;
  info["current"] = record.current;
  info["notes"] = record.notes;
  return info;
}

CommandResult check_update_command(CommandContext& context, const CommandArgs&) {
  auto found = check_for_update(context.updater, context.version);
  if (!found) {
    return std::unexpected(std::string(messages::kUpdateCheckFailedPrefix) +
                           found.error().display());
  }
  const OrderedJson answer = *found ? update_info(**found) : OrderedJson(nullptr);
  *context.state.lock_update() = std::move(*found);
  return answer;
}

// The text the page shows for a failed download or installation.
std::string install_failure_text(const Error& error) {
  const std::string text = error.display();
  if (text.find("signature") != std::string::npos || text.find("Signature") != std::string::npos) {
    return std::string(messages::kUpdateSignatureRefused);
  }
  return std::string(messages::kUpdateFailedPrefix) + text +
         std::string(messages::kUpdateFailedSuffix);
}

CommandResult install_update_command(CommandContext& context, const CommandArgs&) {
  std::optional<UpdateRecord> record = std::exchange(*context.state.lock_update(), std::nullopt);
  if (!record) return std::unexpected(std::string(messages::kNoUpdateToInstall));

  std::uint64_t received = 0;
  const UpdateChunkFn on_chunk = [&](std::uint64_t chunk, std::optional<std::uint64_t> total) {
    received += chunk;
    OrderedJson payload = OrderedJson::array({received, nullptr});
    if (total) payload[1] = *total;
    context.platform.events.emit("update-progress", write_compact(payload));
  };
  if (auto installed =
          download_and_install(context.updater, *record, context.install_dir, on_chunk);
      !installed) {
    return std::unexpected(install_failure_text(installed.error()));
  }
  // Only a failed restart comes back; the new version is in place all the same.
  if (std::optional<Error> failed = context.restart()) {
    return std::unexpected(install_failure_text(*failed));
  }
  return null_answer();
}

constexpr Command kUpdateCommands[] = {
    {"check_update", CommandRun::Async, check_update_command},
    {"install_update", CommandRun::Async, install_update_command},
};

}  // namespace

std::span<const Command> update_commands() { return kUpdateCommands; }

}  // namespace kovra
