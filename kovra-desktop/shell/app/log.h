// The application's one plain-text log, `kovra.log` in the per-user log folder. Every part of
// the shell writes to it through `log_line`: one line per call, no levels, no categories:
//
//   2025-01-01 00:00:00 message with each line feed turned into a blank
//
// No item that kovra itself would detect (phone, identity and card numbers, names, addresses …)
// is written: each becomes its kind label, such as "[手机号]", before the line goes out.
//
// The time is the wall clock in a fixed UTC+8 offset (no daylight saving). Before a line is added
// to a file larger than 512 KiB, that file becomes `kovra.log.1` (replacing an older one) and a
// new `kovra.log` starts. Each line opens, appends to and closes the file, so nothing waits in a
// buffer when the process ends abruptly. Every line is also written to standard error, also
// before `init_logging` and when there is no log folder.
//
// Logging never fails towards its callers: an unwritable folder, a failed rename, open or write
// only lose the line from the file. Any thread may log; one process-wide lock makes the size
// check, rotation and append of one line atomic, so lines never interleave. The lock is
// independent of every other lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/panic_hook.h"

namespace kovra {

// The log file's name inside the log folder.
inline constexpr std::string_view kLogFileName = "kovra.log";

// A log file larger than this many bytes is rotated before the next line is added.
inline constexpr std::uintmax_t kLogRotateBytes = 524'288;

// Lines of the log that travel with a user's error report.
inline constexpr std::size_t kReportLogLines = 40;

// Fixes the log file at start-up: with a folder, creates it (failures ignored) and sets the log
// path to folder/kovra.log unless one is already set; the first folder given wins for the life of
// the process. With or without a folder, installs `log_panic_hook` on top of the current panic
// hook. Thread-safe.
void init_logging(const std::optional<std::filesystem::path>& folder);

// The log path, or none while no folder was given.
std::optional<std::filesystem::path> log_file_path();

// Writes one message, with every item the engine's rule detector finds replaced by its kind
// label (`log_safe_message`): to standard error, then, when a log path is set, as one timestamped
// line of the log file. Never fails; thread-safe.
void log_line(std::string_view message);

// The message as `log_line` writes it: `redact_detected_items` of it, or, should that fail, a
// fixed text saying the line was left out.
std::string log_safe_message(std::string_view message);

// The last `n` lines of the current log file (not the rotated one), joined by line feeds with no
// final line feed; "" without a log path or when the file is missing, unreadable or not UTF-8.
// Reads without the log lock, so it may see a line being appended. Thread-safe.
std::string log_tail(std::size_t n);

// Shows a file in the desktop's file manager without waiting; answers the system's error text
// when the file manager could not be started.
using ShowInFileManager = std::function<std::optional<std::string>(const std::filesystem::path&)>;

// The file manager launcher of this desktop: "xdg-open" of the file's folder, started with an
// argument vector (no shell) and not waited for.
std::optional<std::string> show_in_file_manager(const std::filesystem::path& file);

// Shows the log file for the "reveal_log" command: "没有日志文件" without a log path; when the file
// does not exist yet, first logs "打开日志文件夹" (which creates it); then starts `show` with the
// log path and answers its error text, if any.
std::optional<std::string> reveal_log_file(const ShowInFileManager& show = show_in_file_manager);

// The log hook of the panic chain: logs "程序出错 FILE:LINE：MESSAGE" (MESSAGE empty when the
// crash carried no text), then calls `previous`.
void log_panic_hook(const PanicInfo& info, const PanicHook& previous);

// The pieces of `log_line`, for start-up code and tests that work on a given file.

// "YYYY-MM-DD hh:mm:ss" of a time given as seconds since 1970-01-01 00:00 UTC, in UTC+8; a time
// before 1970 counts as 1970-01-01 00:00 UTC.
std::string format_log_timestamp(std::int64_t unix_seconds);

// The file the log at `log_file` is rotated to: its extension "log" replaced by "log.1".
std::filesystem::path rotated_log_path(const std::filesystem::path& log_file);

// Rotates `log_file` when it is larger than 512 KiB, then appends the timestamped line for
// `message` taken at `unix_seconds`. Failures are ignored. The caller serialises calls on one
// file (`log_line` holds the log lock).
void append_log_line(const std::filesystem::path& log_file, std::string_view message,
                     std::int64_t unix_seconds);

// The last `n` lines of the file at `log_file`, as `log_tail` answers them.
std::string read_log_tail(const std::filesystem::path& log_file, std::size_t n);

}  // namespace kovra
