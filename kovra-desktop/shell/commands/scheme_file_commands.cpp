// The scheme file commands: `export_scheme` writes the scheme the page passes to a `.kvscheme`
// file chosen in a save dialog, `import_scheme` reads one chosen in an open dialog and answers the
// scheme (the page stores it), refusing one with more rules than can be in use. Both run on the
// task pool and touch no application state.
#include <array>
#include <optional>
#include <string>

#include "commands/command_table.h"
#include "commands/messages.h"
#include "kovra/engine.h"
#include "kovra/messages.h"
#include "records/rule_records.h"
#include "records/scheme_file.h"

namespace kovra {
namespace {

// The extensions of the dialogs' filter, without dots.
constexpr std::string_view kSchemeExtension = "kvscheme";

FileFilter scheme_filter(std::vector<std::string> extensions) {
  return FileFilter{std::string(messages::kSchemeFilterName), std::move(extensions)};
}

CommandResult export_scheme(CommandContext& context, const CommandArgs& args) {
  auto scheme =
      args.required("scheme", [](const Json& value) { return my_scheme_from_json(value); });
  if (!scheme) return std::unexpected(std::move(scheme.error()));
  const SaveFileRequest request{
      std::string(messages::kExportSchemeTitle),
      scheme_filter({std::string(kSchemeExtension)}),
      scheme_file_name(*scheme),
      std::nullopt,
  };
  const std::optional<std::filesystem::path> path = context.platform.dialogs.save_file(request);
  if (!path) return null_answer();
  Result<void> written = write_scheme_file(*path, *scheme);
  if (!written) return error_answer(written.error());
  return OrderedJson(path->string());
}

CommandResult import_scheme(CommandContext& context, const CommandArgs&) {
  const OpenFileRequest request{
      std::string(messages::kImportSchemeTitle),
      scheme_filter({std::string(kSchemeExtension), "json"}),
  };
  const std::optional<std::filesystem::path> path = context.platform.dialogs.open_file(request);
  if (!path) return null_answer();
  Result<MyScheme> scheme = read_scheme_file(*path);
  if (!scheme) return error_answer(scheme.error());
  // A scheme with more rules than can be in use could never be saved as the settings.
  if (too_many_rules(user_rules(scheme->custom_rules))) {
    return std::unexpected(std::string(kRuleTooMany));
  }
  return record_json(*scheme);
}

constexpr std::array kCommands{
    Command{"export_scheme", CommandRun::Async, export_scheme},
    Command{"import_scheme", CommandRun::Async, import_scheme},
};

}  // namespace

std::span<const Command> scheme_file_commands() { return kCommands; }

}  // namespace kovra
