#include "app/panic_hook.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace kovra {
namespace {

std::mutex& hook_lock() {
  static std::mutex lock;
  return lock;
}

// The installed hook; empty means the default hook.
PanicHook& current_hook() {
  static PanicHook hook;
  return hook;
}

}  // namespace

void set_panic_hook(PanicHook hook) {
  std::lock_guard guard(hook_lock());
  current_hook() = std::move(hook);
}

PanicHook take_panic_hook() {
  std::lock_guard guard(hook_lock());
  PanicHook taken = std::exchange(current_hook(), PanicHook{});
  if (!taken) taken = default_panic_hook;
  return taken;
}

void default_panic_hook(const PanicInfo& info) {
  std::string text = "crashed at " + info.file + ":" + std::to_string(info.line);
  if (info.message) text += ": " + *info.message;
  text += '\n';
  std::fwrite(text.data(), 1, text.size(), stderr);
}

void run_panic_hook(const PanicInfo& info) {
  PanicHook hook;
  {
    std::lock_guard guard(hook_lock());
    hook = current_hook();
  }
  try {
    if (hook) {
      hook(info);
    } else {
      default_panic_hook(info);
    }
  } catch (...) {
    // A failing hook must not turn one crash into two.
  }
}

PanicInfo panic_info(std::exception_ptr error, std::source_location where) {
  PanicInfo info{where.file_name(), static_cast<std::uint32_t>(where.line()), std::nullopt};
  if (!error) return info;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    info.message = e.what();
  } catch (...) {
  }
  return info;
}

}  // namespace kovra
