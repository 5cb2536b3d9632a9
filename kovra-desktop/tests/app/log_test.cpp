// The application log: line format, UTC+8 timestamps, rotation past 512 KiB, reading the tail,
// and the process-wide log with its panic hook.
#include "app/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/messages.h"
#include "kovra/files.h"
#include "support/temp_folder.h"

namespace kovra {
namespace {
namespace fs = std::filesystem;

using testing_support::TempFolder;

void write_bytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string read_bytes(const fs::path& file) { return read_file(file).value_or("<missing>"); }

TEST(LogTimestamp, IsUtcPlusEightWithLeadingZeros) {
  struct Case {
    std::int64_t unix_seconds;
    const char* expected;
  } cases[] = {
      {0, "1970-01-01 08:00:00"},
      {-5, "1970-01-01 08:00:00"},          // a clock before 1970 counts as 1970
      {1735660800, "2025-01-01 00:00:00"},  // 2024-12-31 16:00:00 UTC: the next year already
      {1709222399, "2024-02-29 23:59:59"},  // leap day, last second
      {4107513600, "2100-03-01 00:00:00"},  // 2100 is no leap year
      {946655999, "1999-12-31 23:59:59"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_log_timestamp(c.unix_seconds), c.expected) << c.unix_seconds;
  }
}

TEST(LogFile, WritesOneLinePerMessageWithLineFeedsAsBlanks) {
  TempFolder dir;
  fs::path file = dir.path() / "kovra.log";
  append_log_line(file, "first", 1735660800);
  append_log_line(file, "a\nb", 1735660801);
  append_log_line(file, "x\r\ny", 1735660802);  // the carriage return stays
  append_log_line(file, "", 1735660803);
  EXPECT_EQ(read_bytes(file),
            "2025-01-01 00:00:00 first\n"
            "2025-01-01 00:00:01 a b\n"
            "2025-01-01 00:00:02 x\r y\n"
            "2025-01-01 00:00:03 \n");
}

TEST(LogFile, RotatesOnlyPastHalfAMebibyte) {
  TempFolder dir;
  fs::path file = dir.path() / "kovra.log";
  fs::path rotated = dir.path() / "kovra.log.1";
  EXPECT_EQ(rotated_log_path(file), rotated);

  // Exactly 524,288 bytes: the line is appended to the same file.
  write_bytes(file, std::string(kLogRotateBytes, 'x'));
  append_log_line(file, "kept", 0);
  EXPECT_FALSE(fs::exists(rotated));
  EXPECT_EQ(fs::file_size(file),
            kLogRotateBytes + std::string("1970-01-01 08:00:00 kept\n").size());

  // One byte more: the old file replaces an earlier kovra.log.1 and a new log starts.
  std::string big(kLogRotateBytes + 1, 'y');
  write_bytes(file, big);
  write_bytes(rotated, "older generation\n");
  append_log_line(file, "fresh", 0);
  EXPECT_EQ(read_bytes(rotated), big);
  EXPECT_EQ(read_bytes(file), "1970-01-01 08:00:00 fresh\n");
}

TEST(LogFile, UnwritableTargetLosesTheLineQuietly) {
  TempFolder dir;
  // The log path is a folder: neither rotation nor append can happen, and nothing throws.
  fs::create_directories(dir.path() / "kovra.log");
  append_log_line(dir.path() / "kovra.log", "lost", 0);
  append_log_line(dir.path() / "missing" / "kovra.log", "lost", 0);
  EXPECT_TRUE(fs::is_directory(dir.path() / "kovra.log"));
  EXPECT_FALSE(fs::exists(dir.path() / "missing"));
}

TEST(LogTail, AnswersTheLastLinesWithoutFinalLineFeed) {
  struct Case {
    const char* content;  // nullptr: no file
    std::size_t n;
    const char* expected;
  } cases[] = {
      {"a\nb\nc\n", 40, "a\nb\nc"},
      {"a\nb\nc\n", 2, "b\nc"},
      {"a\nb\nc\n", 0, ""},
      {"a\r\nb\r\n", 1, "b"},  // CR before LF dropped
      {"a\rb\n", 1, "a\rb"},   // a lone CR stays
      {"a\nb", 5, "a\nb"},     // no final line feed
      {"a\n\nb\n", 2, "\nb"},  // empty lines count
      {"", 40, ""},
      {"\xff\xfe bad\n", 40, ""},  // not UTF-8
      {nullptr, 40, ""},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    fs::path file = dir.path() / "kovra.log";
    if (c.content) write_bytes(file, c.content);
    EXPECT_EQ(read_log_tail(file, c.n), c.expected)
        << "content: " << (c.content ? c.content : "<none>") << " n=" << c.n;
  }
}

// The process-wide log: its path is fixed once per process, possibly by another test of this
// binary, so the test works with whatever path `log_file_path` answers after its own init.
TEST(ProcessLog, InitLogTailRevealAndPanicHook) {
  TempFolder dir;
  std::vector<fs::path> shown;
  ShowInFileManager show = [&](const fs::path& p) -> std::optional<std::string> {
    shown.push_back(p);
    return std::nullopt;
  };

  const bool fresh = !log_file_path();
  if (fresh) {
    // Before init_logging: standard error only, nothing to reveal.
    log_line("before init");
    EXPECT_EQ(log_tail(40), "");
    EXPECT_EQ(reveal_log_file(show), std::optional<std::string>(messages::kNoLogFile));
    EXPECT_EQ(reveal_log_file(show), "没有日志文件");
    EXPECT_TRUE(shown.empty());
  }

  fs::path folder = dir.path() / "nested" / "logs";
  init_logging(folder);
  std::optional<fs::path> path = log_file_path();
  ASSERT_TRUE(path);
  fs::create_directories(path->parent_path());  // in case an earlier test removed its folder
  if (fresh) {
    EXPECT_EQ(*path, folder / "kovra.log");
    EXPECT_TRUE(fs::is_directory(folder));
    // Revealing before any line was logged creates the file with one line.
    EXPECT_EQ(reveal_log_file(show), std::nullopt);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], *path);
    EXPECT_EQ(log_tail(40).substr(20), "打开日志文件夹");
  }

  // A second init never moves the log.
  init_logging(dir.path() / "elsewhere");
  EXPECT_EQ(log_file_path(), path);
  EXPECT_FALSE(fs::exists(dir.path() / "elsewhere" / "kovra.log"));

  log_line("one\ntwo");
  log_line("three");
  std::string tail = log_tail(2);
  ASSERT_EQ(tail.size(), 20u + 7u + 1u + 20u + 5u) << tail;
  EXPECT_EQ(tail.substr(20, 7), "one two");
  EXPECT_EQ(tail.substr(48), "three");
  EXPECT_EQ(tail[19], ' ');

  // Lines from several threads never interleave.
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t) {
    writers.emplace_back([t] {
      for (int i = 0; i < 25; ++i) log_line(std::string(30, char('a' + t)));
    });
  }
  for (std::thread& w : writers) w.join();
  std::string burst = log_tail(100) + "\n";
  for (std::size_t start = 0, end; (end = burst.find('\n', start)) != std::string::npos;
       start = end + 1) {
    std::string line = burst.substr(start, end - start);
    ASSERT_EQ(line.size(), 20u + 30u) << line;
    EXPECT_EQ(line.find_first_not_of(line.back(), 20), std::string::npos) << line;
  }

  // The log hook logs the crash and hands it on.
  std::vector<PanicInfo> passed;
  log_panic_hook({"src/worker.cpp", 42, "boom"}, [&](const PanicInfo& i) { passed.push_back(i); });
  log_panic_hook({"src/worker.cpp", 43, std::nullopt}, {});
  std::string crash = log_tail(2);
  EXPECT_NE(crash.find("程序出错 src/worker.cpp:42：boom\n"), std::string::npos) << crash;
  EXPECT_TRUE(crash.ends_with("程序出错 src/worker.cpp:43：")) << crash;
  ASSERT_EQ(passed.size(), 1u);
  EXPECT_EQ(passed[0].line, 42u);
}

}  // namespace
}  // namespace kovra
