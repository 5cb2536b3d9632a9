// The entry of `kovra-window-smoke`: the application `kovra` with the smoke-test hook
// (smoke_hook.h) added, for the window tests under Xvfb. Never shipped.
#include <memory>

#include "application.h"
#include "smoke_hook.h"

int main(int argc, char** argv) {
  std::unique_ptr<kovra::SmokeHook> smoke;
  return kovra::run_application(argc, argv, [&smoke](kovra::RunningWindow& running) {
    smoke = kovra::SmokeHook::from_environment();
    if (smoke) {
      smoke->attach(running.window.view(), running.window.window(), running.page, running.commands);
    }
  });
}
