// The two clipboard hotkeys' actions: Ctrl+Alt+M desensitises the text on the system clipboard in
// place and Ctrl+Alt+R puts the real values back in place. Both use the application's one engine
// and session, so placeholders made by a hotkey can be restored in the window and the other way
// round. Each action ends with a notification (title 拓岚护卷) and the event `clipboard-action`
// (ClipboardActionEvent of records/records.h), except when the clipboard holds no text, which
// only shows "剪贴板里没有文字".
//
// Runs on the command thread (CommandBridge::post_action), one action at a time and never beside a
// synchronous command. Takes the engine lock for detection and then the session lock alone; never
// holds a lock while using a platform service.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "app/app_state.h"
#include "kovra/masking.h"
#include "platform/services.h"

namespace kovra {

// The event every finished action sends to the page.
inline constexpr std::string_view kClipboardActionEvent = "clipboard-action";

enum class ClipboardAction : std::uint8_t {
  Mask,     // desensitise the clipboard's text
  Restore,  // restore the placeholders in the clipboard's text
};

// Runs `action` on the clipboard of `platform`:
// - no text, or only white space (ideographic space included): notification
//   "剪贴板里没有文字"; the clipboard is left alone and no event is sent;
// - mask: detects the text as free text, drops the spans of source Unsure unless `strict` is set,
//   masks the rest in the session and writes the result back; notification
//   "已脱敏 N 处，直接粘贴给 AI" and event {"mask", N, true}. A failed detection leaves the
//   clipboard alone and reports its error text with {"mask", 0, false};
// - restore: restores the text from the session and writes it back, changed or not;
//   "已还原，直接粘贴即可" with ok true when the text changed (byte for byte), else
//   "没找到可还原的占位符" with ok false; count 0. When user replacement texts were turned back,
//   `replacements_restored_warning` follows the message.
// Failures to write the clipboard, notify or send the event are ignored.
void clipboard_action(AppState& state, const PlatformServices& platform, ClipboardAction action);

// Replacement texts a warning names; more are summed up as "等".
inline constexpr std::size_t kWarningNamesReplacements = 3;

// The warning after a restore that turned user replacement texts back: restoring cannot tell
// them from the same words written for their own sake, so the user is asked to check:
// "。注意：自定义替换文字「的」3 处、「某客户」1
// 处已全部换回原文，文中本来就有的同样文字也会被换掉，请核对". Empty when `replacements` is.
std::string replacements_restored_warning(std::span<const RestoredReplacement> replacements);

}  // namespace kovra
