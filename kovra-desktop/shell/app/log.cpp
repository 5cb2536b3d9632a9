/*
 * Writes redacted, timestamped lines to a size-limited file and to standard error, and reads the
 * file's end back. `init_logging` fixes the shared path and hooks into crash handling; until then
 * lines reach standard error only. `log_line` redacts first, so both outputs get the same text,
 * then holds `log_lock` while `append_log_line` rotates and appends. Crashes and the opening of a
 * log file not yet there go through `log_line` too.
 */
#include "app/log.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "app/messages.h"
#include "app/private_items.h"
#include "kovra/files.h"
#include "kovra/text.h"

extern char** environ;

namespace kovra {
namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kUtcOffsetSeconds = 8 * 3600;
constexpr std::int64_t kSecondsPerDay = 86'400;

// The log path, set at most once.
struct LogTarget {
  std::mutex lock;
  std::optional<fs::path> path;
};

// Built on first use, so it is ready even for a line logged during static initialisation.
LogTarget& log_target() {
  static LogTarget target;
  return target;
}

// Serialises the size check, rotation and append of one line.
std::mutex& log_lock() {
  static std::mutex lock;
  return lock;
}

std::int64_t now_unix_seconds() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void write_stderr(std::string_view message) {
  std::string text(message);
  text += '\n';
  std::fwrite(text.data(), 1, text.size(), stderr);
}

// Writes all of `bytes` to `fd`; gives up on the first failure.
void write_all(int fd, std::string_view bytes) {
  // `write` may take only part of the bytes; the loop drops what was taken and continues with the
  // rest, and retries when a signal interrupts.
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

// Example: 0 gives local second 28,800, which is day 0 and 8 hours, so "1970-01-01 08:00:00".
std::string format_log_timestamp(std::int64_t unix_seconds) {
  std::int64_t local = (unix_seconds < 0 ? 0 : unix_seconds) + kUtcOffsetSeconds;
  std::int64_t days = local / kSecondsPerDay;
  std::int64_t secs = local % kSecondsPerDay;
  // Proleptic Gregorian date of a day number counted from 1970-01-01 (era-based conversion).
  std::int64_t z = days + 719'468;
  // Days now count from 0000-03-01, in eras of 400 years or 146,097 days. Day 0 of 1970 is z =
  // 719,468: era 4, day 135,080 of it, year 369, day 306 of that year.
  std::int64_t era = z / 146'097;
  std::int64_t doe = z - era * 146'097;
  std::int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
  std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0, which puts the leap day at the end of the year. Day 306 gives mp
  // = 10, so January, and day 1.
  std::int64_t mp = (5 * doy + 2) / 153;
  std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
  std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
  // January and February close a year that began in March, hence the added 1: 369 + 1600 + 1 =
  // 1970.
  std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  char text[64];
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld",
                static_cast<long long>(year), static_cast<long long>(month),
                static_cast<long long>(day), static_cast<long long>(secs / 3600),
                static_cast<long long>(secs / 60 % 60), static_cast<long long>(secs % 60));
  return text;
}

fs::path rotated_log_path(const fs::path& log_file) {
  fs::path rotated = log_file;
  rotated.replace_extension("log.1");
  return rotated;
}

void append_log_line(const fs::path& log_file, std::string_view message,
                     std::int64_t unix_seconds) {
  std::error_code ec;
  // A missing file sets `ec`, so nothing is rotated. A file of exactly 524,288 bytes still takes
  // one more line; a failed rename is ignored and the line goes to the old file.
  std::uintmax_t size = fs::file_size(log_file, ec);
  if (!ec && size > kLogRotateBytes) fs::rename(log_file, rotated_log_path(log_file), ec);

  // A new file is readable and writable by its owner only, and the descriptor is not inherited by
  // programs the process starts.
  int fd = ::open(log_file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  std::string line = format_log_timestamp(unix_seconds);
  line += ' ';
  for (char c : message) line += c == '\n' ? ' ' : c;
  line += '\n';
  // One write call per line, so that a line is never split by another process's append.
  write_all(fd, line);
  ::close(fd);
}

std::string read_log_tail(const fs::path& log_file, std::size_t n) {
  Result<std::string> text = read_utf8_file(log_file);
  if (!text) return "";
  // The lines are views into `text`, which must stay alive until the tail is built.
  const std::vector<std::string_view> lines = split_lines(*text);
  // The comparison keeps the unsigned subtraction from wrapping: 100 lines with n = 40 start at
  // 60, 3 lines start at 0.
  std::size_t first = lines.size() > n ? lines.size() - n : 0;
  std::string tail;
  for (std::size_t i = first; i < lines.size(); ++i) {
    if (i > first) tail += '\n';
    tail += lines[i];
  }
  return tail;
}

void init_logging(const std::optional<fs::path>& folder) {
  if (folder) {
    std::error_code ec;
    fs::create_directories(*folder, ec);
    LogTarget& target = log_target();
    std::lock_guard guard(target.lock);
    // The path is set even when the folder could not be created; appends then fail quietly at
    // opening.
    if (!target.path) target.path = *folder / kLogFileName;
  }
  PanicHook previous = take_panic_hook();
  set_panic_hook(
      [previous = std::move(previous)](const PanicInfo& info) { log_panic_hook(info, previous); });
}

std::optional<fs::path> log_file_path() {
  LogTarget& target = log_target();
  std::lock_guard guard(target.lock);
  return target.path;
}

std::string log_safe_message(std::string_view message) {
  try {
    return redact_detected_items(message);
  } catch (...) {
    // Out of memory in a crash, say: the line must not go out unchecked.
    return std::string(messages::kLogLineUnchecked);
  }
}

void log_line(std::string_view message) {
  // Redaction runs before the log lock is taken, so other threads do not wait for it.
  const std::string line = log_safe_message(message);
  write_stderr(line);
  std::optional<fs::path> path = log_file_path();
  if (!path) return;
  std::lock_guard guard(log_lock());
  append_log_line(*path, line, now_unix_seconds());
}

std::string log_tail(std::size_t n) {
  std::optional<fs::path> path = log_file_path();
  return path ? read_log_tail(*path, n) : std::string();
}

std::optional<std::string> show_in_file_manager(const fs::path& file) {
  // A bare file name has an empty parent, which stands for the current folder.
  std::string folder = file.parent_path().string();
  if (folder.empty()) folder = ".";
  std::string program = "xdg-open";
  char* argv[] = {program.data(), folder.data(), nullptr};
  pid_t pid = 0;
  // Searches PATH for the program and returns the error number directly instead of setting
  // `errno`.
  int error = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (error != 0) return system_error_text(error);
  // Not waited for by the caller; a detached reaper keeps the child from lingering as a zombie.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  // Tells only that the launcher was started, not that a window opened.
  return std::nullopt;
}

std::optional<std::string> reveal_log_file(const ShowInFileManager& show) {
  std::optional<fs::path> path = log_file_path();
  if (!path) return std::string(messages::kNoLogFile);
  std::error_code ec;
  if (!fs::exists(*path, ec)) log_line(messages::kOpenLogFolder);
  return show(*path);
}

void log_panic_hook(const PanicInfo& info, const PanicHook& previous) {
  std::string line(messages::kCrashPrefix);
  line += info.file + ":" + std::to_string(info.line) + "：" + info.message.value_or("");
  // Logged before `previous` runs, so the line is written even if that hook ends the process.
  log_line(line);
  if (previous) previous(info);
}

}  // namespace kovra
