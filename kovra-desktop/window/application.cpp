// The desktop application's run, in the order of window/application.h.
#include "application.h"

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
#include "desktop_services.h"
#include "hotkeys.h"
#include "kovra/process_memory.h"
#include "messages.h"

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

int run(int argc, char** argv, const WindowAddOn& add_on) {
  // The command line as given, before GTK takes its own options out of it.
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return_large_blocks_when_freed();
  keep_light_theme_variable();
  if (!gtk_init_check(&argc, &argv)) start_failed(messages::kNoDisplay);
  g_set_prgname("kovra");
  g_set_application_name(std::string(kProductName).c_str());

  AppState state(startup_engine());
  PageEvents events;
  std::unique_ptr<ReportUploadScheduler> uploads = setup_app(state, arguments, events);

  GtkDialogs dialogs;
  GtkClipboardText clipboard;
  DesktopNotifications notifications;
  DesktopFileManager file_manager;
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
  if (add_on) {
    RunningWindow running{window, page, commands};
    add_on(running);
  }

  window.show_and_load();
  gtk_main();

  // The window is closed: end now, without waiting for commands or tasks still running (their
  // files are written atomically, so an abandoned write leaves no half-written file).
  std::fflush(nullptr);
  std::_Exit(0);
}

}  // namespace

int run_application(int argc, char** argv, const WindowAddOn& add_on) {
  try {
    return run(argc, argv, add_on);
  } catch (const std::exception& error) {
    start_failed(error.what());
  } catch (...) {
    start_failed("");
  }
}

}  // namespace kovra
