// The word-list file: what reading takes and refuses, and the log text of a refused file.
#include "records/word_list_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kovra/files.h"
#include "support/temp_folder.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;

TEST(WordListFile, ReadingDropsAByteOrderMarkAndRefusesOtherEncodings) {
  testing_support::TempFolder temp{"kovra-word-list"};
  const fs::path file = temp.path() / "dict.txt";
  struct Case {
    std::string bytes;
    std::string expected;  // the text, or the error's message
  };
  const Case cases[] = {
      {"张三\n李四", "张三\n李四"},
      {"\xEF\xBB\xBF张三\n李四", "张三\n李四"},
      {"张三\xEF\xBB\xBF", "张三\xEF\xBB\xBF"},                    // only a leading mark is dropped
      {"\xd5\xc5\xc8\xfd", "stream did not contain valid UTF-8"},  // GBK
      {"\xFF\xFE\x20\x5F", "stream did not contain valid UTF-8"},  // UTF-16
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(write_file_atomically(file, c.bytes));
    const Result<std::string> text = read_word_list_file(file);
    EXPECT_EQ(text ? *text : text.error().message, c.expected) << c.bytes;
  }
}

TEST(WordListFile, NotLoadedTextSaysWhyAndWhereTheBackupGoes) {
  EXPECT_EQ(
      word_list_not_loaded_text(
          make_error(ErrorKind::Format, "stream did not contain valid UTF-8")),
      "词库文件没有载入：不是 UTF-8 编码的文本，保存词库时原文件会先另存为备份（dict.txt.bak）");
  EXPECT_EQ(word_list_not_loaded_text(make_error(ErrorKind::Io, "不是普通文件")),
            "词库文件没有载入：不是普通文件，保存词库时原文件会先另存为备份（dict.txt.bak）");
}

}  // namespace
}  // namespace kovra
