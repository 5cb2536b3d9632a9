// A test hook for the window's smoke test, built only into the test executable
// `kovra-window-smoke` (never into the application `kovra`), and inactive there too unless the
// environment asks for it:
//
//   KOVRA_SMOKE_SCRIPT=FILE      the body of an async script function, run in the page once it has
//                                loaded (it sees window.kovraShell as the page does); its result,
//                                as JSON, is written to KOVRA_SMOKE_RESULT, or "ERROR: " and the
//                                message when it throws;
//   KOVRA_SMOKE_RESULT=FILE      where the result goes (default: the script's path + ".result");
//   KOVRA_SMOKE_SCREENSHOT=FILE  a PNG snapshot of the page taken after the script, when set.
//
// After that the window closes and the process ends. While the hook is active the page may also
// call the service command "smoke.hotkey" {"action": "mask" | "restore"}, which queues the hotkey
// action exactly as the key press does, and "smoke.dialog" {"name": FILE} or {}, which answers
// the file chooser on screen with FILE in the data folder, or cancels it (it fails while no
// chooser is shown and answers the chooser's title). The page's console goes to standard output.
//
// Main thread only; lives as long as the window.
#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "bridge/command_bridge.h"
#include "page_bridge.h"

namespace kovra {

class SmokeHook {
 public:
  // The hook the environment asks for, or none.
  static std::unique_ptr<SmokeHook> from_environment();

  // Adds the test service to `page` and starts watching `view`'s loading.
  void attach(WebKitWebView* view, GtkWindow* window, PageBridge& page, CommandBridge& bridge);

 private:
  SmokeHook() = default;
  void run_script();
  void finish(std::string result);
  void close();

  std::filesystem::path script_;
  std::filesystem::path result_;
  std::optional<std::filesystem::path> screenshot_;
  WebKitWebView* view_ = nullptr;
  GtkWindow* window_ = nullptr;
  bool started_ = false;
};

}  // namespace kovra
