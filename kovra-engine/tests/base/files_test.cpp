#include "base/files.h"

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
  const std::filesystem::path& folder_ = temp_.path();
};

TEST_F(FilesTest, AtomicWriteReplacesTheTargetAndLeavesNothingElse) {
  const auto path = folder_ / "表.txt";
  ASSERT_TRUE(write_file_atomically(path, "旧内容").has_value());
  ASSERT_TRUE(write_file_atomically(path, "新内容").has_value());
  EXPECT_EQ(read_file(path).value_or(""), "新内容");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 1);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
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

}  // namespace
}  // namespace kovra
