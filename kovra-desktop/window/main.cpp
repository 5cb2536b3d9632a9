// The entry of the desktop application `kovra`: starts the process in order (the start-up steps
// of app/startup.h, the platform services, the command bridge, the window and its bridge to the
// page, the global hotkeys), then runs the GTK event loop on the main thread. Closing the window
// ends the process at once; nothing is saved at exit.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/app_config.h"
#include "app/app_state.h"
#include "app/folders.h"
#include "app/log.h"
#include "app/startup.h"
#include "app/version.h"
#include "app_window.h"
#include "bridge/command_bridge.h"
#include "desktop_services.h"
#include "hotkeys.h"
#include "messages.h"
#include "page_bridge.h"
#include "smoke_hook.h"

namespace kovra {
namespace {

// A dark variant asked for through GTK_THEME ("Adwaita:dark") gives way to the light one.
void keep_light_theme_variable() {
  const char* theme = std::getenv("GTK_THEME");
  if (theme == nullptr) return;
  std::string name(theme);
  if (auto colon = name.find(':'); colon != std::string::npos) {
    name.resize(colon);
    setenv("GTK_THEME", name.c_str(), 1);
  }
}

[[noreturn]] void start_failed(std::string_view reason) {
  std::string line(messages::kStartFailed);
  line.append(": ");
  line.append(reason);
  log_line(line);
  std::exit(1);
}

int run(int argc, char** argv) {
  // The command line as given, before GTK takes its own options out of it.
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  keep_light_theme_variable();
  if (!gtk_init_check(&argc, &argv)) start_failed(messages::kNoDisplay);
  g_set_prgname("kovra");
  g_set_application_name(std::string(kProductName).c_str());

  AppState state(startup_engine());
  std::unique_ptr<ReportUploadScheduler> uploads = setup_app(state, arguments);

  GtkDialogs dialogs;
  GtkClipboardText clipboard;
  DesktopNotifications notifications;
  DesktopFileManager file_manager;
  PageEvents events;
  CommandBridge commands(CommandContext{
      .state = state,
      .platform = PlatformServices{dialogs, clipboard, notifications, file_manager, events},
      .version = std::string(kAppVersion)});

  std::optional<std::filesystem::path> web_data;
  if (std::optional<std::filesystem::path> data = app_data_dir()) web_data = *data / "webview";
  AppWindow window(application_config(), web_data, events);
  dialogs.set_parent(window.window());
  events.attach(window.view());
  PageBridge page(commands);
  page.install(window.content_manager());
  page.attach(window.view());
  GlobalHotkeys hotkeys(commands);
  std::unique_ptr<SmokeHook> smoke = SmokeHook::from_environment();
  if (smoke) smoke->attach(window.view(), window.window(), page, commands);

  window.show_and_load();
  gtk_main();

  // The window is closed: end now, without waiting for commands or tasks still running (their
  // files are written atomically, so an abandoned write leaves no half-written file).
  std::fflush(nullptr);
  std::_Exit(0);
}

}  // namespace
}  // namespace kovra

int main(int argc, char** argv) {
  try {
    return kovra::run(argc, argv);
  } catch (const std::exception& error) {
    kovra::start_failed(error.what());
  } catch (...) {
    kovra::start_failed("");
  }
}
