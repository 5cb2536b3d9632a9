// The clipboard hotkeys' mask and restore actions.
#include "app/clipboard_action.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/app_config.h"
#include "app/messages.h"
#include "kovra/engine.h"
#include "kovra/json_record.h"
#include "kovra/masking.h"
#include "kovra/text.h"
#include "records/records.h"

namespace kovra {

namespace {

ClipboardActionEvent mask_clipboard(AppState& state, ClipboardService& clipboard,
                                    const std::string& input) {
  ClipboardActionEvent event;
  event.action = std::string(kClipboardMask);
  // The clipboard's text belongs to no open document: it is detected as free text.
  Result<std::vector<Span>> detected = [&] {
    // The guard lives only inside this lambda, so the engine is released as soon as the spans are
    // returned. Moving it out to the function body would keep the engine locked while the session
    // lock is taken below.
    Locked<Engine> engine = state.lock_engine();
    return detect_spans(*engine, input, /*join=*/true);
  }();
  if (!detected) {
    event.message = detected.error().display();
    return event;
  }
  std::vector<Span> spans = std::move(*detected);
  if (!state.strict.load()) {
    // Dropping these spans before masking keeps them out of both the session and the reported
    // count: five spans of which two are Unsure leave three to mask and a count of 3.
    std::erase_if(spans, [](const Span& span) { return span.source == Source::Unsure; });
  }
  std::string masked = [&] {
    Locked<MaskSession> session = state.lock_session();
    // Returns a finished string, so that write_text below runs after the session is unlocked.
    return mask_text(input, spans, *session);
  }();
  clipboard.write_text(masked);
  event.count = spans.size();
  event.ok = true;
  event.message = std::string(messages::kMaskedPrefix) + std::to_string(spans.size()) +
                  std::string(messages::kMaskedSuffix);
  return event;
}

ClipboardActionEvent restore_clipboard(AppState& state, ClipboardService& clipboard,
                                       const std::string& input) {
  RestoreOutcome restored = [&] {
    Locked<MaskSession> session = state.lock_session();
    return restore_text_counted(input, *session);
  }();
  ClipboardActionEvent event;
  event.action = std::string(kClipboardRestore);
  // Judged by comparing bytes with the input handed in, which clipboard_action may already have
  // repaired to valid UTF-8, so a repair alone does not count as a restore.
  event.ok = restored.text != input;
  clipboard.write_text(restored.text);
  event.message = std::string(event.ok ? messages::kRestored : messages::kNothingToRestore);
  // Appended without a check, since the warning is empty when no replacement text was turned back.
  event.message += replacements_restored_warning(restored.replacements);
  return event;
}

}  // namespace

std::string replacements_restored_warning(std::span<const RestoredReplacement> replacements) {
  if (replacements.empty()) return "";
  std::string warning(messages::kReplacementsRestoredPrefix);
  // With five replacements the loop names the first three, joined by two separators, and the
  // summing-up text follows; with exactly three it does not.
  const std::size_t named = std::min(replacements.size(), kWarningNamesReplacements);
  for (std::size_t i = 0; i < named; ++i) {
    if (i > 0) warning += "、";
    warning +=
        "「" + replacements[i].replacement + "」" + std::to_string(replacements[i].count) + " 处";
  }
  if (named < replacements.size()) warning += messages::kReplacementsRestoredMore;
  warning += messages::kReplacementsRestoredSuffix;
  return warning;
}

void clipboard_action(AppState& state, const PlatformServices& platform, ClipboardAction action) {
  std::optional<std::string> text = platform.clipboard.read_text();
  std::string input;
  // A clipboard without text leaves input empty and takes the same exit as white space. Invalid
  // UTF-8 is repaired first, so trimming, detection and restoring work on valid text.
  if (text) input = utf8_valid(*text) ? std::move(*text) : utf8_repair(*text);
  if (trim_white(input).empty()) {
    platform.notifications.notify(kProductName, messages::kClipboardHasNoText);
    return;
  }
  ClipboardActionEvent event = action == ClipboardAction::Mask
                                   ? mask_clipboard(state, platform.clipboard, input)
                                   : restore_clipboard(state, platform.clipboard, input);
  platform.notifications.notify(kProductName, event.message);
  platform.events.emit(kClipboardActionEvent, write_compact(record_json(event)));
}

}  // namespace kovra
