// What the shell hands to every command besides its arguments: the one application state, the
// host's platform services, the application's version and the environment the per-user folders
// are resolved from, and what the update commands need: the updater's settings, the installation
// folder and the restart into an installed update. Borrowed: the host owns all of it and keeps it
// alive while commands run.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/app_state.h"
#include "app/folders.h"
#include "app/updater.h"
#include "platform/services.h"

namespace kovra {

struct CommandContext {
  AppState& state;
  PlatformServices platform;
  std::string version;
  Environment environment = process_environment;
  UpdaterSettings updater = updater_settings();
  // The folder an update replaces: the running executable's folder.
  std::filesystem::path install_dir = default_install_dir();
  // Starts the installed version in place of this process. The real one answers only when that
  // fails; none means the restart is under way.
  std::function<std::optional<Error>()> restart = [] {
    return std::optional<Error>(restart_into_update());
  };
};

}  // namespace kovra
