// The text and session commands: detection, preview, masking and restoring of a text, the
// session's mapping table and the user's replacements, a new session, and the header's status.
#include "commands/text_commands.h"

#include <string>
#include <utility>
#include <vector>

#include "commands/command_table.h"
#include "commands/messages.h"
#include "kovra/json_record.h"
#include "kovra/kind_json.h"
#include "kovra/masking.h"
#include "kovra/text.h"
#include "kovra/wire_forms.h"
#include "records/records.h"

namespace kovra {

// The test for no open document comes first, so the later ones can read through `open`. With "abc"
// open from a document that is not plain text, "abc" gives false and "abc " gives true.
bool detect_free_text(std::string_view text, const std::optional<OpenDocumentText>& open) {
  return !open || open->plain_text || open->text != text;
}

// Counts lines, not distinct words: "a\n\n  \na" gives 2, since the empty and the blank line are
// skipped and the repeated word counts again.
std::uint64_t count_word_list_lines(std::string_view text) {
  std::uint64_t count = 0;
  for (const std::string_view line : split_lines(text)) {
    if (!trim_white(line).empty()) ++count;
  }
  return count;
}

namespace {

CommandResult detect(CommandContext& context, const CommandArgs& args) {
  auto text = args.required("text", text_from_json);
  if (!text) return std::unexpected(std::move(text.error()));
  // The document's lock lasts only for this block. The string view points into the document, so
  // the comparison must finish before the lock is released, and only the bool leaves.
  const bool free_text = [&] {
    Locked<std::optional<OpenDocument>> open = context.state.lock_open_document();
    if (!*open) return detect_free_text(*text, std::nullopt);
    const Document& document = (*open)->document;
    return detect_free_text(*text,
                            OpenDocumentText{document.text, document.kind == FileKind::Text});
  }();
  // The engine is locked once the document's lock is gone, so the two are not held together here,
  // and it is free again before the answer is built.
  Result<std::vector<Span>> spans = [&] {
    Locked<Engine> engine = context.state.lock_engine();
    return detect_spans(*engine, *text, free_text);
  }();
  if (!spans) return error_answer(spans.error());
  return detected_spans_json(*spans, *text);
}

CommandResult preview(CommandContext& context, const CommandArgs& args) {
  auto text = args.required("text", text_from_json);
  if (!text) return std::unexpected(std::move(text.error()));
  auto spans = args.required("spans", spans_from_json);
  if (!spans) return std::unexpected(std::move(spans.error()));
  // The session is copied under a lock that ends with this statement. Whatever preview_segments
  // changes in the copy is dropped on return, so a preview leaves the live session as it was.
  MaskSession copy = *context.state.lock_session();
  return record_json(make_preview_result(preview_segments(*text, *spans, copy)));
}

CommandResult commit(CommandContext& context, const CommandArgs& args) {
  auto text = args.required("text", text_from_json);
  if (!text) return std::unexpected(std::move(text.error()));
  auto spans = args.required("spans", spans_from_json);
  if (!spans) return std::unexpected(std::move(spans.error()));
  // Unlike preview, this masks with the live session, the one restore and mapping use afterwards.
  // The lock is taken after the arguments are read, so a bad argument never reaches the session.
  Locked<MaskSession> session = context.state.lock_session();
  return OrderedJson(mask_text(*text, *spans, *session));
}

CommandResult restore(CommandContext& context, const CommandArgs& args) {
  auto text = args.required("text", text_from_json);
  if (!text) return std::unexpected(std::move(text.error()));
  Locked<MaskSession> session = context.state.lock_session();
  return OrderedJson(restore_text(*text, *session));
}

CommandResult mapping(CommandContext& context, const CommandArgs&) {
  // Each entry becomes a two-element array, key first and original second; a session without
  // entries answers [].
  OrderedJson pairs = OrderedJson::array();
  Locked<MaskSession> session = context.state.lock_session();
  for (const auto& [key, original] : session->entries) {
    pairs.push_back(OrderedJson::array({key, original}));
  }
  return pairs;
}

CommandResult set_replacement(CommandContext& context, const CommandArgs& args) {
  auto kind = args.required("kind", kind_from_json);
  if (!kind) return std::unexpected(std::move(kind.error()));
  auto original = args.required("original", text_from_json);
  if (!original) return std::unexpected(std::move(original.error()));
  auto replacement = args.required("replacement", text_from_json);
  if (!replacement) return std::unexpected(std::move(replacement.error()));
  Locked<MaskSession> session = context.state.lock_session();
  // A replacement text that already stands for another original could not be restored
  // unambiguously; the session refuses it and the page shows why.
  if (!override_replacement(*session, *kind, *original, *replacement)) {
    return std::unexpected(std::string(messages::kReplacementTaken));
  }
  return null_answer();
}

CommandResult reset_session(CommandContext& context, const CommandArgs&) {
  MaskSession fresh;  // style Placeholder, numbering from the start
  // Replacing the session drops its entries, so restore no longer has the earlier originals to
  // work with.
  Locked<MaskSession> session = context.state.lock_session();
  *session = std::move(fresh);
  return null_answer();
}

CommandResult status(CommandContext& context, const CommandArgs&) {
  StatusInfo info;
  info.version = context.version;
  info.model_ready = context.state.model_ready.load();
  {
    // All three locks are held together, so the error and both counts belong to one moment;
    // model_ready was read before and may be slightly older. Code that holds several of these
    // locks at once must take them in this order, or two threads could each wait for the other.
    Locked<std::optional<std::string>> model_error = context.state.lock_model_error();
    Locked<MaskSession> session = context.state.lock_session();
    Locked<std::string> dict_text = context.state.lock_dict_text();
    info.model_error = *model_error;
    info.mapping_count = session->entries.size();
    info.dict_count = count_word_list_lines(*dict_text);
  }
  return record_json(info);
}

constexpr Command kTextCommands[] = {
    {"detect", CommandRun::Sync, detect},
    {"preview", CommandRun::Sync, preview},
    {"commit", CommandRun::Sync, commit},
    {"restore", CommandRun::Sync, restore},
    {"mapping", CommandRun::Sync, mapping},
    {"set_replacement", CommandRun::Sync, set_replacement},
    {"reset_session", CommandRun::Sync, reset_session},
    {"status", CommandRun::Sync, status},
};

}  // namespace

// The table has static storage, so the span stays valid after the return.
std::span<const Command> text_commands() { return kTextCommands; }

}  // namespace kovra
