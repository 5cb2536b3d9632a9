// Global hotkeys through keybinder.
#include "hotkeys.h"

#include <keybinder.h>

#include <string>
#include <string_view>

#include "app/clipboard_action.h"
#include "app/log.h"
#include "app/messages.h"
#include "main_thread.h"
#include "messages.h"

namespace kovra {

namespace {

// Both loops of `GlobalHotkeys` and the callback find a row here by index. `shown` is used only in
// the log line of a failed registration.
struct Hotkey {
  const char* accelerator;  // keybinder's form
  std::string_view shown;   // the user's form
  ClipboardAction action;
};

constexpr Hotkey kHotkeys[] = {
    {"<Ctrl><Alt>M", "Ctrl+Alt+M", ClipboardAction::Mask},
    {"<Ctrl><Alt>R", "Ctrl+Alt+R", ClipboardAction::Restore},
};

// keybinder calls this on the press only.
void on_shortcut(const char*, void* data) {
  // `data` is the element of `bindings_` registered below. The bridge pointer and the action are
  // copied out first, so the queued task, which runs later on another thread, doesn't depend on
  // this frame or on the binding.
  guard_callback([&] {
    const auto& binding = *static_cast<const GlobalHotkeys::Binding*>(data);
    CommandBridge* bridge = binding.bridge;
    ClipboardAction action = kHotkeys[binding.hotkey].action;
    bridge->post_action([bridge, action] {
      CommandContext& context = bridge->context();
      clipboard_action(context.state, context.platform, action);
    });
  });
}

}  // namespace

GlobalHotkeys::GlobalHotkeys(CommandBridge& bridge) {
  // One index walks both arrays, so a new row without a matching `Binding` slot stops the build.
  static_assert(std::size(kHotkeys) == std::tuple_size_v<decltype(bindings_)>);
  keybinder_init();
  for (std::size_t i = 0; i < bindings_.size(); ++i) {
    bindings_[i] = Binding{&bridge, static_cast<int>(i), false};
    // keybinder keeps the address of this array element as its callback data. The element is
    // therefore filled in before the call, and the object must stay where it is; deleting the copy
    // operations also rules out moving it.
    bindings_[i].bound = keybinder_bind(kHotkeys[i].accelerator, on_shortcut, &bindings_[i]);
    if (bindings_[i].bound) continue;
    std::string line(messages::kHotkeyFailedPrefix);
    line.append(messages::kHotkeyNotRegisteredPrefix);
    line.append(kHotkeys[i].shown);
    line.append(messages::kHotkeyNotRegisteredSuffix);
    log_line(line);
  }
}

GlobalHotkeys::~GlobalHotkeys() {
  for (std::size_t i = 0; i < bindings_.size(); ++i) {
    // Accelerator and handler must be the pair given at binding, since keybinder finds the
    // registration by them.
    if (bindings_[i].bound) keybinder_unbind(kHotkeys[i].accelerator, on_shortcut);
  }
}

}  // namespace kovra
