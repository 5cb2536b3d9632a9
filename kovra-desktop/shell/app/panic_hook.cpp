#include "app/panic_hook.h"

#include <cstdio>
#include <mutex>
#include <string_view>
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

// The folder the sources were compiled from, as the compiler wrote it: this file's path without
// its place in the source tree; empty when the build wrote it otherwise.
std::string_view source_root() {
  constexpr std::string_view kPlaceInTree = "kovra-desktop/shell/app/panic_hook.cpp";
  static const std::string_view root = [&] {
    const std::string_view here = std::source_location::current().file_name();
    return here.ends_with(kPlaceInTree) ? here.substr(0, here.size() - kPlaceInTree.size())
                                        : std::string_view();
  }();
  return root;
}

}  // namespace

std::string_view source_file_name(std::string_view compiled_path) {
  const std::string_view root = source_root();
  if (!root.empty() && compiled_path.starts_with(root)) compiled_path.remove_prefix(root.size());
  return compiled_path;
}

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
  PanicInfo info{std::string(source_file_name(where.file_name())),
                 static_cast<std::uint32_t>(where.line()), std::nullopt};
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
