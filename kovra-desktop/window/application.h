// The desktop application's run: starts the process in order (the start-up steps of
// app/startup.h, the platform services, the command bridge, the window and its bridge to the page,
// the global hotkeys), then runs the GTK event loop on the main thread. Closing the window ends the
// process at once; nothing is saved at exit.
//
// The application `kovra` (window/main.cpp) runs it as it is. A test executable built from the
// same window code passes an add-on, which is handed the running parts once they are wired up and
// before the window is shown; the shipped binary has none.
//
// Main thread only; called once, from `main`.
#pragma once

#include <functional>

#include "app_window.h"
#include "bridge/command_bridge.h"
#include "page_bridge.h"

namespace kovra {

// The parts of the running application an add-on may hold on to; they live until the process
// ends.
struct RunningWindow {
  AppWindow& window;
  PageBridge& page;
  CommandBridge& commands;
};

// Extends the running application before its window is shown.
using WindowAddOn = std::function<void(RunningWindow& running)>;

// Runs the application with the command line `argc`/`argv` and the optional `add_on`. Does not
// come back: closing the window ends the process with status 0, a failed start (no display, an
// exception while starting) logs "启动失败: REASON" and ends it with status 1.
int run_application(int argc, char** argv, const WindowAddOn& add_on = {});

}  // namespace kovra
