// The export and restore commands: `export_file` writes a desensitised copy of the open document,
// `export_redacted` writes a blacked-out copy of a PDF, scan or picture (pages only, every item,
// painted area, seal and QR code covered in black), and `restore_file` and `restore_path` write a
// restored copy of a file holding placeholders. Every copy is saved where the user confirms
// in a save dialog and never over its source. No lock is held while a dialog is open or a file is
// written; the open document is taken before the session.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/document_opening.h"
#include "app/file_dialogs.h"
#include "app/messages.h"
#include "commands/command_table.h"
#include "commands/messages.h"
#include "kovra/blacked_out_export.h"
#include "kovra/document_loading.h"
#include "kovra/document_writing.h"
#include "kovra/text.h"
#include "kovra/wire_forms.h"
#include "records/page_box_json.h"

namespace kovra {
namespace {

CommandResult fail_with(std::string_view message) { return std::unexpected(std::string(message)); }

// Writes the copy and answers where it went. The source is compared again at writing, so a file
// put in the chosen place meanwhile cannot turn the copy into an overwrite of its source.
CommandResult save_copy(const std::filesystem::path& source, const std::filesystem::path& target,
                        std::string_view bytes, std::uint64_t count) {
  Result<void> saved = save_document_copy(source, target, bytes);
  if (!saved) {
    if (saved.error().message == kCannotOverwriteSource) return fail_with(kCannotOverwriteSource);
    return std::unexpected(std::string(messages::kSaveFailedPrefix) + saved.error().display());
  }
  return record_json(ExportResult{utf8_repair(target.string()), count});
}

CommandResult export_file(CommandContext& context, const CommandArgs& args) {
  auto spans = args.required("spans", spans_from_json);
  if (!spans) return std::unexpected(std::move(spans.error()));
  std::filesystem::path source;
  std::string extension;
  {
    Locked<std::optional<OpenDocument>> open = context.state.lock_open_document();
    if (!*open) return fail_with(messages::kNoOpenDocument);
    source = (*open)->path;
    extension = export_extension(source, (*open)->document);
  }
  const std::optional<std::filesystem::path> target =
      save_dialog(context.platform.dialogs, source, kModeDesensitised, extension);
  if (!target) return null_answer();
  if (would_replace_source(source, *target)) return fail_with(kCannotOverwriteSource);
  Result<RedactedDocument> redacted = [&]() -> Result<RedactedDocument> {
    Locked<std::optional<OpenDocument>> open = context.state.lock_open_document();
    if (!*open) return fail(ErrorKind::Plain, std::string(messages::kNoOpenDocument));
    Locked<MaskSession> session = context.state.lock_session();
    return redact_document((*open)->document, *spans, *session);
  }();
  if (!redacted) return error_answer(redacted.error());
  return save_copy(source, *target, redacted->bytes, spans->size());
}

CommandResult export_redacted(CommandContext& context, const CommandArgs& args) {
  auto spans = args.required("spans", spans_from_json);
  if (!spans) return std::unexpected(std::move(spans.error()));
  auto painted = args.optional("manual", page_boxes_from_json);
  if (!painted) return std::unexpected(std::move(painted.error()));
  // The copy is drawn under the open-document lock, before the user is asked for a name; a
  // cancelled dialog discards it.
  std::filesystem::path source;
  Result<BlackedOutCopy> copy = [&]() -> Result<BlackedOutCopy> {
    Locked<std::optional<OpenDocument>> open = context.state.lock_open_document();
    if (!*open) return fail(ErrorKind::Plain, std::string(messages::kNoOpenDocument));
    source = (*open)->path;
    return export_blacked_out((*open)->document, *spans, painted->value_or(std::vector<PageBox>{}));
  }();
  if (!copy) return error_answer(copy.error());
  const std::optional<std::filesystem::path> target =
      save_dialog(context.platform.dialogs, source, kModeBlackedOut, copy->extension);
  if (!target) return null_answer();
  if (would_replace_source(source, *target)) return fail_with(kCannotOverwriteSource);
  return save_copy(source, *target, copy->bytes, spans->size());
}

CommandResult restore_flow(CommandContext& context, const std::filesystem::path& source) {
  Result<Document> document = load_document_plain(source);
  if (!document) return error_answer(document.error());
  Result<RestoredDocument> restored = [&] {
    Locked<MaskSession> session = context.state.lock_session();
    return restore_document(*document, *session);
  }();
  if (!restored) return error_answer(restored.error());
  if (restored->count == 0) return fail_with(messages::kNoPlaceholdersFound);
  const std::string extension = export_extension(source, *document);
  const std::optional<std::filesystem::path> target =
      save_dialog(context.platform.dialogs, source, kModeRestored, extension);
  if (!target) return null_answer();
  if (would_replace_source(source, *target)) return fail_with(kCannotOverwriteSource);
  return save_copy(source, *target, restored->bytes, restored->count);
}

CommandResult restore_file(CommandContext& context, const CommandArgs&) {
  const std::optional<std::filesystem::path> path =
      open_dialog(context.platform.dialogs, messages::kRestoreDocumentTitle);
  if (!path) return null_answer();
  return restore_flow(context, *path);
}

CommandResult restore_path(CommandContext& context, const CommandArgs& args) {
  auto path = args.required("path", text_from_json);
  if (!path) return std::unexpected(std::move(path.error()));
  return restore_flow(context, std::filesystem::path(*path));
}

constexpr std::array kCommands{
    Command{"export_file", CommandRun::Async, export_file},
    Command{"export_redacted", CommandRun::Async, export_redacted},
    Command{"restore_file", CommandRun::Async, restore_file},
    Command{"restore_path", CommandRun::Async, restore_path},
};

}  // namespace

std::span<const Command> export_commands() { return kCommands; }

}  // namespace kovra
