// The process-wide crash hook. A crash ("panic") is an internal failure that ends the current
// operation: an exception caught by the catch-all of a thread entry, a C callback or a command.
// That catch-all calls `run_panic_hook`, which hands the failure's source location and message to
// the installed hook. Hooks form a chain: each new hook is installed with `take_panic_hook` +
// `set_panic_hook` and calls the hook it replaced when it is done. At start-up the log hook is
// installed first and the crash-report hook on top of it, so a crash is queued, then logged, then
// reaches the default hook, which writes it to standard error.
//
// Safe to use from any thread; the hook runs on the crashing thread, outside the hook's lock.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

namespace kovra {

// Where a crash happened and what it said.
struct PanicInfo {
  std::string file;                    // source file of the failing code
  std::uint32_t line = 0;              // its line number
  std::optional<std::string> message;  // the failure's text; none when it carried no text
};

using PanicHook = std::function<void(const PanicInfo&)>;

// Installs `hook` as the current hook (an empty function restores the default hook).
void set_panic_hook(PanicHook hook);

// Answers the current hook and puts the default hook in its place.
PanicHook take_panic_hook();

// The default hook: writes "crashed at FILE:LINE: MESSAGE" to standard error.
void default_panic_hook(const PanicInfo& info);

// Runs the current hook with `info`. Never throws: a hook that throws is ignored.
void run_panic_hook(const PanicInfo& info);

// A source file's path as the crash reports name it: relative to the source tree
// ("kovra-desktop/shell/app/log.cpp"), so that no folder of the machine that built the program
// travels with a report; a path outside the tree stays as it is.
std::string_view source_file_name(std::string_view compiled_path);

// The crash description of an exception caught at `where`: its source file (`source_file_name`),
// its line, and its `what()` text for a standard exception, none otherwise.
PanicInfo panic_info(std::exception_ptr error,
                     std::source_location where = std::source_location::current());

}  // namespace kovra
