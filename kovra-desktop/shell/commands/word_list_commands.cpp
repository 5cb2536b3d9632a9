// The word-list, scheme, rule and log commands of the settings view, the rule editor and the
// page's diagnostics: get_dict, save_dict, schemes, test_rule, check_rules, log_client_error,
// reveal_log and reveal (listed by `word_list_commands`, commands/command_table.h).
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "app/error_queue.h"
#include "app/folders.h"
#include "app/log.h"
#include "app/private_items.h"
#include "app/word_list.h"
#include "commands/command_table.h"
#include "commands/messages.h"
#include "kovra/engine.h"
#include "kovra/files.h"
#include "kovra/json_record.h"
#include "kovra/text.h"
#include "records/messages.h"
#include "records/records.h"
#include "records/word_list_file.h"

namespace kovra {

namespace {

namespace fs = std::filesystem;

// Characters of a page error that go into the log line.
constexpr std::size_t kClientErrorLogChars = 300;

CommandResult get_dict(CommandContext& context, const CommandArgs&) {
  std::string text = *context.state.lock_dict_text();
  return OrderedJson(std::move(text));
}

CommandResult save_dict(CommandContext& context, const CommandArgs& args) {
  auto text = args.required("text", text_from_json);
  if (!text) return std::unexpected(std::move(text.error()));
  // A list too large to be read back at the next start is refused before anything changes.
  if (text->size() > kWordListFileMaxBytes) {
    return std::unexpected(std::string(messages::kNotSavedPrefix) +
                           file_too_large_text(kWordListFileMaxBytes));
  }
  use_word_list(context.state, *text);
  // Without a data folder the new list is in use but nothing is written.
  const std::optional<fs::path> path = dict_path(context.environment);
  if (!path) return null_answer();
  Result<void> written = store_word_list_file(*path, *text);
  if (!written) return error_answer(written.error());
  return null_answer();
}

CommandResult schemes(CommandContext&, const CommandArgs&) {
  OrderedJson kinds = OrderedJson::array();
  for (const Kind kind : auto_kinds()) kinds.push_back(kind_name(kind));
  return OrderedJson::array({records_json(builtin_schemes()), std::move(kinds)});
}

CommandResult test_rule(CommandContext&, const CommandArgs& args) {
  auto pattern = args.required("pattern", text_from_json);
  if (!pattern) return std::unexpected(std::move(pattern.error()));
  auto text = args.required("text", text_from_json);
  if (!text) return std::unexpected(std::move(text.error()));
  auto matches = rule_matches(*pattern, *text);
  if (auto* error = std::get_if<std::string>(&matches)) return std::unexpected(std::move(*error));
  return OrderedJson(std::get<std::vector<std::string>>(std::move(matches)));
}

// Also refuses, with the engine's text, every non-blank pattern beyond the most that can be in use.
CommandResult check_rules(CommandContext&, const CommandArgs& args) {
  auto patterns = args.required("patterns", texts_from_json);
  if (!patterns) return std::unexpected(std::move(patterns.error()));
  OrderedJson failures = OrderedJson::array();
  for (auto& [index, message] : kovra::check_rules(*patterns)) {
    failures.push_back(OrderedJson::array({index, std::move(message)}));
  }
  return failures;
}

CommandResult log_client_error(CommandContext&, const CommandArgs& args) {
  auto message = args.required("message", text_from_json);
  if (!message) return std::unexpected(std::move(message.error()));
  // Scrubbed whole, then cut: a cut must not leave the start of a number behind.
  std::string line(messages::kClientErrorLogPrefix);
  line += utf8_prefix(report_safe_text(*message), kClientErrorLogChars);
  log_line(line);
  if (ErrorQueue* queue = error_queue()) {
    std::string report(messages::kClientErrorReportPrefix);
    report += *message;  // record_error scrubs and shortens it itself
    record_error(*queue, kErrorKindAuto, report);
  }
  return null_answer();
}

CommandResult reveal_log(CommandContext& context, const CommandArgs&) {
  FileManagerService& file_manager = context.platform.file_manager;
  std::optional<std::string> error = reveal_log_file(
      [&file_manager](const fs::path& file) { return file_manager.show_item(file); });
  if (error) return std::unexpected(std::move(*error));
  return null_answer();
}

CommandResult reveal(CommandContext& context, const CommandArgs& args) {
  auto path_text = args.required("path", text_from_json);
  if (!path_text) return std::unexpected(std::move(path_text.error()));
  const fs::path path(*path_text);
  std::optional<std::string> error;
  // A relative path would be resolved against whatever folder this process runs in.
  if (!path.is_absolute()) {
    error = std::string(messages::kPathNotAbsolute);
  } else {
    std::error_code ec;
    FileManagerService& file_manager = context.platform.file_manager;
    error =
        fs::is_directory(path, ec) ? file_manager.open_folder(path) : file_manager.show_item(path);
  }
  if (error) return std::unexpected(std::string(messages::kRevealFailedPrefix) + *error);
  return null_answer();
}

constexpr Command kWordListCommands[] = {
    {"get_dict", CommandRun::Sync, get_dict},
    {"save_dict", CommandRun::Sync, save_dict},
    {"schemes", CommandRun::Sync, schemes},
    {"test_rule", CommandRun::Sync, test_rule},
    {"check_rules", CommandRun::Sync, check_rules},
    {"log_client_error", CommandRun::Sync, log_client_error},
    {"reveal_log", CommandRun::Sync, reveal_log},
    {"reveal", CommandRun::Sync, reveal},
};

}  // namespace

std::span<const Command> word_list_commands() { return kWordListCommands; }

}  // namespace kovra
