// Unpacking packages: a well-formed archive lands whole inside the folder, and every hostile
// archive is refused without anything reaching outside it.
#include "app/update_unpack.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "package_fixtures.h"
#include "support/temp_folder.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;
using testing_support::tar_gz;
using testing_support::TarEntry;
using testing_support::TempFolder;

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison with the expected content.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every path under `root`, relative, sorted.
std::vector<std::string> listing(const fs::path& root) {
  std::vector<std::string> paths;
  // The iterator lists links to folders but does not descend into them, so "models/current" gives
  // one path and the model file is not listed twice.
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    paths.push_back(entry.path().lexically_relative(root).string());
  }
  // Directory order is unspecified; sorting makes the result comparable with a fixed list.
  std::sort(paths.begin(), paths.end());
  return paths;
}

TEST(UpdateUnpack, AWellFormedArchiveLandsWhole) {
  TempFolder temp("kovra-unpack");
  const fs::path target = temp.path() / "out";
  fs::create_directory(target);
  // 124 characters, more than the 100 bytes of a tar header's name field, so the name has to
  // travel in an 'L' entry of its own.
  const std::string long_name = std::string(120, 'n') + ".txt";
  // The 'L' entry names the entry after it, so the short name that follows must not appear on
  // disk. "docs" and "models/kovra-ner" have no entry of their own: the unpacker has to create
  // them. 70,000 bytes fill 136 tar blocks of 512 and part of another, so the padding must be left
  // out of the file.
  const std::vector<TarEntry> entries = {
      {"./", '5', "", 0755},
      {"./kovra-desktop", '0', "#!/bin/sh\necho new\n", 0755},
      {"models/", '5', "", 0755},
      {"models/kovra-ner/model.onnx", '0', std::string(70'000, 'm')},
      {"libpdfium.so.1", '0', "lib"},
      {"libpdfium.so", '2', "libpdfium.so.1"},
      {"models/current", '2', "kovra-ner"},
      {"././@LongLink", 'L', "docs/" + long_name},
      {"docs/ignored-short-name", '0', "long"},
  };
  const auto unpacked = unpack_tar_gz(tar_gz(entries), target);
  ASSERT_TRUE(unpacked) << unpacked.error().display();

  // Comparing the whole listing also catches surplus files, such as one under the ignored short
  // name.
  EXPECT_EQ(listing(target),
            (std::vector<std::string>{"docs", "docs/" + long_name, "kovra-desktop", "libpdfium.so",
                                      "libpdfium.so.1", "models", "models/current",
                                      "models/kovra-ner", "models/kovra-ner/model.onnx"}));
  EXPECT_EQ(read_file(target / "kovra-desktop"), "#!/bin/sh\necho new\n");
  EXPECT_EQ(read_file(target / "models/kovra-ner/model.onnx"), std::string(70'000, 'm'));
  EXPECT_EQ(read_file(target / "docs" / long_name), "long");
  EXPECT_EQ(fs::read_symlink(target / "libpdfium.so"), "libpdfium.so.1");
  // The execute bit must follow the entry's mode: 0755 here sets it, while the library below,
  // given no mode in its entry, must come out without it.
  EXPECT_NE(fs::status(target / "kovra-desktop").permissions() & fs::perms::owner_exec,
            fs::perms::none);
  EXPECT_EQ(fs::status(target / "libpdfium.so.1").permissions() & fs::perms::owner_exec,
            fs::perms::none);
}

TEST(UpdateUnpack, HostileArchivesAreRefusedAndNothingLeavesTheFolder) {
  struct Case {
    const char* what;
    std::vector<TarEntry> entries;
  };
  // In "a/../../escaped" the first ".." only undoes "a" and the second leaves the folder. The link
  // "a/evil" counts from "a", so "b/../../.." passes a/b, a and the folder itself before ending
  // above it. "up/.." looks harmless as text, yet on disk "up" leads to the folder itself and ".."
  // then to its parent.
  const Case cases[] = {
      {"parent step", {{"../escaped", '0', "x"}}},
      {"parent step inside", {{"a/../../escaped", '0', "x"}}},
      {"absolute name", {{"/tmp/escaped", '0', "x"}}},
      {"long name with parent step", {{"@LongLink", 'L', "../escaped"}, {"short", '0', "x"}}},
      {"link to an absolute path", {{"evil", '2', "/tmp"}}},
      {"link upwards", {{"evil", '2', "../.."}}},
      {"link upwards inside", {{"a/evil", '2', "b/../../.."}}},
      {"link through a link", {{"up", '2', "."}, {"evil", '2', "up/.."}}},
      {"write through a link upwards", {{"evil", '2', ".."}, {"evil/escaped", '0', "x"}}},
      {"hard link", {{"evil", '1', "/etc/passwd"}}},
      {"device", {{"evil", '3', ""}}},
      {"same file twice", {{"twice", '0', "x"}, {"twice", '0', "y"}}},
  };
  for (const Case& c : cases) {
    TempFolder temp("kovra-unpack");
    // Two levels down, so that one or two steps upwards still end inside the temporary folder,
    // where the checks below can see them.
    const fs::path target = temp.path() / "inner" / "out";
    fs::create_directories(target);
    const auto unpacked = unpack_tar_gz(tar_gz(c.entries), target);
    EXPECT_FALSE(unpacked) << c.what;
    // The 2 stands for "inner" and "inner/out". What a refused archive left inside the target
    // counts on both sides: one leftover file "twice" gives 3 and 2 + 1.
    EXPECT_EQ(listing(temp.path()).size(), 2 + listing(target).size()) << c.what;
    EXPECT_FALSE(fs::exists(temp.path() / "escaped")) << c.what;
    EXPECT_FALSE(fs::exists(temp.path() / "inner" / "escaped")) << c.what;
  }
}

TEST(UpdateUnpack, BrokenArchivesAreRefused) {
  const std::string good = tar_gz({{"file", '0', std::string(5000, 'f')}});
  struct Case {
    const char* what;
    std::string archive;
  };
  // The cases fail at different layers. The first three are no complete gzip stream; the last two
  // unpack as gzip and must be refused as tar. 700 bytes hold the 512-byte header and 188 bytes of
  // the data block, so the archive stops in the middle of an entry.
  const Case cases[] = {
      {"empty", ""},
      {"not gzip", "plain text, not an archive"},
      {"truncated gzip", good.substr(0, good.size() / 2)},
      {"gzip of a truncated tar",
       testing_support::gzip(testing_support::tar({{"f", '0', "x"}}).substr(0, 700))},
      {"gzip of garbage", testing_support::gzip(std::string(2048, 'g'))},
  };
  for (const Case& c : cases) {
    TempFolder temp("kovra-unpack");
    EXPECT_FALSE(unpack_tar_gz(c.archive, temp.path())) << c.what;
  }
}

}  // namespace
}  // namespace kovra
