// What the shell hands to every command besides its arguments: the one application state, the
// host's platform services, the application's version and the environment the per-user folders
// are resolved from. Borrowed: the host owns all of it and keeps it alive while commands run.
#pragma once

#include <string>

#include "app/app_state.h"
#include "app/folders.h"
#include "platform/services.h"

namespace kovra {

struct CommandContext {
  AppState& state;
  PlatformServices platform;
  std::string version;
  Environment environment = process_environment;
};

}  // namespace kovra
