/*
 * Runs the file helpers against a real temporary folder, because permissions, links and pipes need
 * an actual file system. Files are made with write_file_atomically, then read back, refused or
 * moved aside. Failures come back as Io errors inside a Result, so the tests compare error texts
 * instead of catching exceptions.
 */
#include "kovra/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/temp_folder.h"

namespace kovra {
namespace {

class FilesTest : public ::testing::Test {
 protected:
  testing_support::TempFolder temp_{"kovra-files"};
  // Refers into temp_, so temp_ must stay declared first: members are initialised in declaration
  // order.
  const std::filesystem::path& folder_ = temp_.path();
};

TEST_F(FilesTest, AtomicWriteReplacesTheTargetAndLeavesNothingElse) {
  const auto path = folder_ / "表.txt";
  ASSERT_TRUE(write_file_atomically(path, "旧内容").has_value());
  ASSERT_TRUE(write_file_atomically(path, "新内容").has_value());
  EXPECT_EQ(read_file(path).value_or(""), "新内容");
  // The folder holds one entry after two writes, so no temporary file stays beside the target.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 1);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask strips the file-type bits and leaves the permissions: read and write for the owner
  // alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(FilesTest, FailuresAreIoErrorsWithTheSystemText) {
  const Result<std::string> missing = read_file(folder_ / "missing");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().kind, ErrorKind::Io);
  EXPECT_EQ(missing.error().message, system_error_text(ENOENT));

  const Result<void> unwritable = write_file_atomically(folder_ / "no-such-folder" / "x", "x");
  ASSERT_FALSE(unwritable.has_value());
  EXPECT_EQ(unwritable.error().kind, ErrorKind::Io);
}

TEST_F(FilesTest, ReadsOnlyRegularFilesWithinTheCap) {
  const auto file = folder_ / "词库.txt";
  ASSERT_TRUE(write_file_atomically(file, "0123456789"));
  const auto fifo = folder_ / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // no writer: opening it to read would block
  std::filesystem::create_symlink("/dev/zero", folder_ / "zero");
  std::filesystem::create_symlink(file, folder_ / "link");
  std::filesystem::create_directory(folder_ / "sub");
  struct Case {
    std::filesystem::path path;
    std::size_t max_bytes;
    std::string expected;  // the content, or the error's message
  };
  // The cap is inclusive: ten bytes pass with a cap of 10 and fail with 9. Links are followed and
  // judged by their target, so the link to a file reads while the one to /dev/zero is refused.
  const Case cases[] = {
      {file, 10, "0123456789"},
      {folder_ / "link", 10, "0123456789"},
      {file, 9, "文件太大，超过 9 字节"},
      {folder_ / "zero", 1 << 20, "不是普通文件"},
      {fifo, 1 << 20, "不是普通文件"},
      {folder_ / "sub", 1 << 20, "不是普通文件"},
      {"/dev/null", 1 << 20, "不是普通文件"},
  };
  for (const Case& c : cases) {
    const Result<std::string> read = read_file(c.path, c.max_bytes);
    EXPECT_EQ(read ? *read : read.error().message, c.expected) << c.path;
    if (!read) {
      EXPECT_EQ(read.error().kind, ErrorKind::Io) << c.path;
    }
  }
  EXPECT_EQ(file_too_large_text(std::size_t{64} << 20), "文件太大，超过 64 MB");
  EXPECT_EQ(file_too_large_text(std::size_t{1} << 10), "文件太大，超过 1 KB");
}

TEST_F(FilesTest, KeepAsideTakesTheFirstFreeBackupName) {
  const auto file = folder_ / "settings.json";
  const std::string backups[] = {"settings.json.bak", "settings.json.bak.2", "settings.json.bak.3"};
  // Each round recreates settings.json and has it moved away, so the next round finds one more
  // backup name taken.
  for (const std::string& expected : backups) {
    ASSERT_TRUE(write_file_atomically(file, expected));
    const Result<std::filesystem::path> kept = keep_aside(file);
    ASSERT_TRUE(kept) << kept.error().display();
    EXPECT_EQ(kept->filename(), expected);
    EXPECT_EQ(read_file(*kept).value_or(""), expected);
    EXPECT_FALSE(file_present(file));
  }
}

}  // namespace
}  // namespace kovra
