// The settings commands: `get_settings` answers the record loaded afresh from settings.json (the
// load may write the file through the one-time kind migration); `save_settings` applies the sent
// record to the running state and then writes it (a record with more rules than can be in use is
// refused whole).
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "app/apply_settings.h"
#include "app/folders.h"
#include "commands/command_table.h"
#include "kovra/engine.h"
#include "kovra/messages.h"
#include "records/settings_record.h"

namespace kovra {
namespace {

CommandResult get_settings(CommandContext& context, const CommandArgs&) {
  return record_json(load_settings(settings_path(context.environment)));
}

CommandResult save_settings(CommandContext& context, const CommandArgs& args) {
  auto settings =
      args.required("settings", [](const Json& value) { return settings_from_json(value); });
  if (!settings) return std::unexpected(std::move(settings.error()));
  // More rules than can be in use: refused, nothing applied or written.
  if (too_many_rules(user_rules(settings->custom_rules))) {
    return std::unexpected(std::string(kRuleTooMany));
  }
  // Applied first: after a failed write the running state already follows the new record.
  apply_settings(context.state, *settings);
  Result<void> written = write_settings(settings_path(context.environment), *settings);
  if (!written) return error_answer(written.error());
  return null_answer();
}

constexpr Command kSettingsCommands[] = {
    {"get_settings", CommandRun::Sync, get_settings},
    {"save_settings", CommandRun::Sync, save_settings},
};

}  // namespace

std::span<const Command> settings_commands() { return kSettingsCommands; }

}  // namespace kovra
