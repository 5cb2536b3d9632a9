// The mapping-table file commands: `export_mapping` saves the session's mapping table to a `.kvmap`
// file chosen in a save dialog, `import_mapping` merges such a file into the session. Both run on
// the task pool; the session lock is held only to copy the table out or merge it in, never while
// a dialog is open or a file is written or read.
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "app/date_stamp.h"
#include "commands/command_table.h"
#include "commands/messages.h"
#include "kovra/mapping_file.h"
#include "kovra/masking.h"
#include "kovra/messages.h"

namespace kovra {
namespace {

FileFilter mapping_filter(std::vector<std::string> extensions) {
  return FileFilter{std::string(messages::kMappingFilterName), std::move(extensions)};
}

// "映射表-{date}.kvmap".
std::string default_mapping_name() {
  std::string name(messages::kMappingFileNamePrefix);
  name.append(date_stamp()).append(".").append(kMappingFileExtension);
  return name;
}

CommandResult export_mapping(CommandContext& context, const CommandArgs&) {
  std::string text;
  {
    Locked<MaskSession> session = context.state.lock_session();
    if (session->entries.empty()) {
      return std::unexpected(std::string(kMappingNothingToSave));
    }
    // The table as it is now; what changes while the dialog is open is not saved.
    text = mapping_file_text(*session);
  }
  const SaveFileRequest request{
      std::string(messages::kExportMappingTitle),
      mapping_filter({std::string(kMappingFileExtension)}),
      default_mapping_name(),
      std::nullopt,
  };
  const std::optional<std::filesystem::path> path = context.platform.dialogs.save_file(request);
  if (!path) return null_answer();
  Result<void> written = write_mapping_text(*path, text);
  if (!written) return error_answer(written.error());
  return OrderedJson(path->string());
}

CommandResult import_mapping(CommandContext& context, const CommandArgs&) {
  const OpenFileRequest request{
      std::string(messages::kImportMappingTitle),
      mapping_filter({std::string(kMappingFileExtension), "json"}),
  };
  const std::optional<std::filesystem::path> path = context.platform.dialogs.open_file(request);
  if (!path) return null_answer();
  Result<Mapping> mapping = read_mapping_file(*path);
  if (!mapping) return error_answer(mapping.error());
  if (mapping->entries.empty()) return std::unexpected(std::string(kMappingFileEmpty));
  // Every entry of the file counts, also those the session already had.
  const std::size_t count = mapping->entries.size();
  {
    Locked<MaskSession> session = context.state.lock_session();
    merge_mapping(*session, *mapping);
  }
  return OrderedJson(count);
}

constexpr std::array kCommands{
    Command{"export_mapping", CommandRun::Async, export_mapping},
    Command{"import_mapping", CommandRun::Async, import_mapping},
};

}  // namespace

std::span<const Command> mapping_file_commands() { return kCommands; }

}  // namespace kovra
