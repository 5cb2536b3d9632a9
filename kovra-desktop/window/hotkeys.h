// The two global hotkeys, registered with keybinder (X11): Ctrl+Alt+M desensitises the clipboard's
// text and Ctrl+Alt+R restores it. A press queues the action on the command bridge's command
// thread, so it never runs beside a synchronous command and never on the main thread. A
// combination the desktop will not register is logged ("快捷键注册失败: " and the reason) and
// the other one is still registered.
//
// Main thread only; the bridge and the state outlive the registration (the life of the process).
#pragma once

#include <array>

#include "bridge/command_bridge.h"

namespace kovra {

// The registration of both hotkeys; they stay registered while the value lives.
class GlobalHotkeys {
 public:
  // Registers Ctrl+Alt+M, then Ctrl+Alt+R. Call after gtk_init.
  explicit GlobalHotkeys(CommandBridge& bridge);
  ~GlobalHotkeys();
  GlobalHotkeys(const GlobalHotkeys&) = delete;
  GlobalHotkeys& operator=(const GlobalHotkeys&) = delete;

  // One registered combination: what keybinder calls back with.
  struct Binding {
    CommandBridge* bridge = nullptr;
    int hotkey = 0;  // index into the hotkey table
    bool bound = false;
  };

 private:
  std::array<Binding, 2> bindings_;
};

}  // namespace kovra
