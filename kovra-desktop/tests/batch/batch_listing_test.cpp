// The batch list: folder walks over trees made here (names, order, depth, count, kinds of entry)
// and files given on their own.
#include "app/batch_listing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kovra/files.h"
#include "support/temp_folder.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

class BatchListingTest : public ::testing::Test {
 protected:
  // Creates `rel` (and its folders) below the test folder with a little text.
  fs::path make(const std::string& rel, std::string_view text = "张三 13812345678") {
    const fs::path path = temp_.path() / rel;
    fs::create_directories(path.parent_path());
    EXPECT_TRUE(write_file_atomically(path, text)) << rel;
    return path;
  }

  // The listed files as "rel|name|kind" texts.
  static std::vector<std::string> described(const std::vector<BatchFile>& files) {
    std::vector<std::string> out;
    for (const BatchFile& f : files) out.push_back(f.rel + "|" + f.name + "|" + f.kind);
    return out;
  }

  std::vector<BatchFile> list(std::vector<fs::path> inputs) { return list_batch_files(inputs); }

  TempFolder temp_{"kovra-batch-list"};
};

TEST_F(BatchListingTest, FolderWalkTakesDocumentsInNameOrderAndLeavesOutLocksCopiesAndHidden) {
  make("合同/合同.docx");
  make("合同/合同（脱敏）.docx");
  make("合同/~$合同.docx");
  make("合同/报告（还原）.txt");
  make("合同/报告（涂黑）.pdf");  // blacked-out copies are documents like any other
  make("合同/.隐藏.txt");
  make("合同/.git/config.txt");
  make("合同/压缩.zip");
  make("合同/无扩展名");
  make("合同/b.txt");
  make("合同/B.TXT");
  make("合同/2024/附件.XLSX");
  make("合同/2024/z/图.png");
  make("合同/a.md");
  ASSERT_EQ(mkfifo((temp_.path() / "合同/管道.txt").c_str(), 0600), 0);
  fs::create_symlink(temp_.path() / "合同/b.txt", temp_.path() / "合同/链接.txt");

  const std::vector<std::string> expected = {
      // Depth first: the folder z sorts before 附件 (byte order of UTF-8).
      "合同/2024/z|图.png|图片",   "合同/2024|附件.XLSX|Excel",
      "合同|B.TXT|文本",           "合同|a.md|文本",
      "合同|b.txt|文本",           "合同|合同.docx|Word",
      "合同|报告（涂黑）.pdf|PDF",
      "合同|链接.txt|文本",  // a link to a regular file is followed
  };
  EXPECT_EQ(described(list({temp_.path() / "合同"})), expected);
  // A trailing separator names the same folder.
  EXPECT_EQ(described(list({fs::path((temp_.path() / "合同").string() + "/")})), expected);
}

TEST_F(BatchListingTest, WalkReadsSixLevelsOfSubFolders) {
  std::string rel = "根";
  for (int level = 1; level <= 7; ++level) {
    rel += "/" + std::to_string(level);
    make(rel + "/第" + std::to_string(level) + "层.txt");
  }
  const std::vector<BatchFile> files = list({temp_.path() / "根"});
  // Depth first (a digit sorts before 第), so the deepest file taken comes first.
  ASSERT_EQ(files.size(), 6u);
  EXPECT_EQ(files.front().name, "第6层.txt");
  EXPECT_EQ(files.front().rel, "根/1/2/3/4/5/6");
  EXPECT_EQ(files.back().name, "第1层.txt");
  EXPECT_EQ(files.back().rel, "根/1");
}

TEST_F(BatchListingTest, WalkStopsAtTheLimitInWalkOrder) {
  for (int i = 0; i < 2500; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "多/%04d.txt", i);
    make(name, "");
  }
  const std::vector<BatchFile> files = list({temp_.path() / "多"});
  ASSERT_EQ(files.size(), kBatchListLimit);
  EXPECT_EQ(files.front().name, "0000.txt");
  EXPECT_EQ(files.back().name, "1999.txt");
}

TEST_F(BatchListingTest, FilesGivenOnTheirOwnAreListedWithoutRelAndWithoutTheWalkRules) {
  const fs::path folder = temp_.path() / "资料";
  const fs::path inside = make("资料/合同.docx", "1234");
  const fs::path lock = make("~$合同.docx");
  const fs::path copy = make("合同（脱敏）.DOCX");
  make("other.zip");
  ASSERT_EQ(mkfifo((temp_.path() / "管道.txt").c_str(), 0600), 0);

  const std::vector<BatchFile> files = list({folder, inside, lock, copy, temp_.path() / "other.zip",
                                             temp_.path() / "没有.txt", temp_.path() / "管道.txt"});
  const std::vector<std::string> expected = {"资料|合同.docx|Word", "|合同.docx|Word",
                                             "|~$合同.docx|Word", "|合同（脱敏）.DOCX|Word"};
  EXPECT_EQ(described(files), expected);
  ASSERT_EQ(files.size(), 4u);
  EXPECT_EQ(files[0].path, inside.string());
  EXPECT_EQ(files[0].size, 4u);
  EXPECT_EQ(files[1].path, inside.string());  // duplicates stay: the page removes them
}

TEST_F(BatchListingTest, EntryOfAFileNamesItsFolderRelativeToTheBase) {
  struct Case {
    const char* file;
    std::optional<const char*> base;
    std::optional<std::string> rel;  // none: no entry
  };
  const Case cases[] = {
      {"/d/docs/a/b.pdf", "/d/docs", "a"},     {"/d/docs/b.pdf", "/d/docs", ""},
      {"/d/other/b.pdf", "/d/docs", ""},  // outside the base
      {"/d/docs/a/b.pdf", std::nullopt, ""},   {"/d/docs/a/x.zip", "/d/docs", std::nullopt},
      {"/d/docs/a/", "/d/docs", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<fs::path> base =
        c.base ? std::optional<fs::path>(*c.base) : std::optional<fs::path>();
    const std::optional<BatchFile> entry = batch_file_entry(c.file, base);
    ASSERT_EQ(entry.has_value(), c.rel.has_value()) << c.file;
    if (!entry) continue;
    EXPECT_EQ(entry->rel, *c.rel) << c.file;
    EXPECT_EQ(entry->size, 0u) << c.file;  // a file that is not there
  }
}

}  // namespace
}  // namespace kovra
