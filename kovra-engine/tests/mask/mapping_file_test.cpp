/*
 * Checks the saved form of a mapping, first as text and then on disk. mapping_file_text and
 * parse_mapping are tested as a pair on strings, and write_mapping_file, write_mapping_text and
 * read_mapping_file add the file handling around them. Failures fall into two kinds that the tests
 * keep apart: Format, with one fixed message for content that is not a mapping, and Io, with a
 * prefix followed by a reason. Tests that touch the disk work inside a TempFolder.
 */
#include "kovra/mapping_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "kovra/messages.h"
#include "support/temp_folder.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;

using testing_support::TempFolder;

// Fetches the raw bytes without the reader under test. A file that cannot be opened gives an empty
// string, not an error.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void write_file(const fs::path& path, std::string_view bytes) {
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // bytes are there for the next read. Existing content is truncated.
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(MappingFileTest, WritesOneCompactLineInByteOrder) {
  MaskSession s;
  // Byte order is not number order: after the shared "[人名1" comes "0" or "]", and "0" is the
  // smaller byte, so [人名10] is written before [人名1].
  s.entries = {{"[人名1]", "张三"}, {"[人名2]", "李\"四\n"}, {"[人名10]", "王五"}};
  s.custom = {{"赵六", Kind::Org, "客户甲"}};
  s.style = Style::Stars;
  // A custom record is written as kind, original, replacement, while the struct starts with the
  // original. The Stars style set above leaves no trace in the text.
  EXPECT_EQ(mapping_file_text(s),
            R"({"app":"kovra-desensitize","custom":[["Org","赵六","客户甲"]],)"
            R"("entries":{"[人名10]":"王五","[人名1]":"张三","[人名2]":"李\"四\n"},"version":1})");
  EXPECT_EQ(mapping_file_text(MaskSession{}),
            R"({"app":"kovra-desensitize","custom":[],"entries":{},"version":1})");
}

TEST(MappingFileTest, ReadsWhatItWrites) {
  MaskSession s;
  s.entries = {{"[人名1]", "张三"}, {"客户甲", "赵六"}, {"[IP1]", "10.0.0.1"}};
  s.custom = {{"赵六", Kind::Person, "客户甲"}};
  s.style = Style::Partial;  // not written: reads back as the default
  const Result<Mapping> read = parse_mapping(mapping_file_text(s));
  ASSERT_TRUE(read) << read.error().message;
  EXPECT_EQ(read->entries, s.entries);
  EXPECT_EQ(read->custom, s.custom);
  EXPECT_EQ(read->style, Style::Placeholder);
  // The numbering tables are not part of the file, so a parsed Mapping has them empty even when it
  // has entries.
  EXPECT_TRUE(read->assigned.empty());
  EXPECT_TRUE(read->counters.empty());
}

TEST(MappingFileTest, AcceptsTheDocumentedForms) {
  struct Case {
    std::string text;
    std::size_t entries;
    Style style;
    std::size_t custom;
  };
  // Unknown fields are ignored, even when repeated, and the values of app and version are not
  // checked. The mapping may also be an array, read by position as entries, style and custom,
  // where the later items can be left out.
  const Case cases[] = {
      {R"({"entries":{"[人名1]":"张三"}})", 1, Style::Placeholder, 0},
      {R"({"app":"other","version":7,"x":[1],"entries":{}})", 0, Style::Placeholder, 0},
      {R"({"entries":{"a":"1","a":"2"}})", 1, Style::Placeholder, 0},
      {R"({"style":"Stars","entries":{"a":"1"}})", 1, Style::Stars, 0},
      {R"({"style":{"Partial":null},"entries":{}})", 0, Style::Partial, 0},
      {R"({"custom":[["Person","张三","客户甲"],["Ip","1","2"]],"entries":{}})", 0,
       Style::Placeholder, 2},
      {R"({"app":1,"app":2,"entries":{}})", 0, Style::Placeholder, 0},
      {R"([{"a":"1","b":"2"}])", 2, Style::Placeholder, 0},
      {R"([{}, "Stars", [["Org","甲","乙"]]])", 0, Style::Stars, 1},
      {" \r\n\t{\"entries\":{}}\n ", 0, Style::Placeholder, 0},
  };
  for (const Case& c : cases) {
    const Result<Mapping> read = parse_mapping(c.text);
    ASSERT_TRUE(read) << c.text;
    EXPECT_EQ(read->entries.size(), c.entries) << c.text;
    EXPECT_EQ(read->style, c.style) << c.text;
    EXPECT_EQ(read->custom.size(), c.custom) << c.text;
  }
  // The count above only shows that a repeated key collapses to one entry; this shows that the
  // last value wins.
  const Result<Mapping> last = parse_mapping(R"({"entries":{"a":"1","a":"2"}})");
  EXPECT_EQ(last->entries.at("a"), "2");
}

TEST(MappingFileTest, RefusesAnythingElseWithOneMessage) {
  // `entries` is required and must be an object of strings. Unlike unknown fields, entries, style
  // and custom may not be repeated or null. Names are matched exactly, so "stars" and the label 人名
  // are refused, as are a byte-order mark, text after the value and a fourth array item.
  const std::string cases[] = {
      "",
      "not json",
      "{}",
      R"({"entries":{"a":1}})",
      R"({"entries":null})",
      R"({"entries":[]})",
      R"({"entries":{}} x)",
      "\xEF\xBB\xBF{\"entries\":{}}",
      R"({"entries":{},"entries":{}})",
      R"({"entries":{},"style":"Stars","style":"Stars"})",
      R"({"entries":{},"custom":[],"custom":[]})",
      R"({"entries":{},"style":null})",
      R"({"entries":{},"style":"stars"})",
      R"({"entries":{},"custom":null})",
      R"({"entries":{},"custom":[["Person","张三"]]})",
      R"({"entries":{},"custom":[["人名","张三","甲"]]})",
      R"({"entries":{},"custom":[{"kind":"Person"}]})",
      R"([])",
      R"([{}, "Stars", [], 1])",
      R"("entries")",
  };
  for (const std::string& text : cases) {
    const Result<Mapping> read = parse_mapping(text);
    ASSERT_FALSE(read) << text;
    EXPECT_EQ(read.error().kind, ErrorKind::Format) << text;
    EXPECT_EQ(read.error().display(), "这不是拓岚护卷保存的映射表") << text;
  }
  EXPECT_EQ(kMappingNotOurs, "这不是拓岚护卷保存的映射表");
}

TEST(MappingFileTest, WritesThroughATemporaryFileAndReadsBack) {
  TempFolder folder;
  const fs::path target = folder.path() / "映射表-20240102.kvmap";
  // The target exists beforehand, so the test covers replacing a file and not just creating one.
  write_file(target, "old content");
  MaskSession s;
  s.entries = {{"[人名1]", "张三"}};
  ASSERT_TRUE(write_mapping_file(target, s));
  EXPECT_EQ(read_file(target), mapping_file_text(s));
  // A default-constructed iterator marks the end, so the distance is the number of files. One
  // means that no temporary file was left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  // The mask drops the file type bits. The file holds the originals in plain text, so only its
  // owner may read or write it.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  const Result<Mapping> read = read_mapping_file(target);
  ASSERT_TRUE(read) << read.error().display();
  EXPECT_EQ(read->entries, s.entries);
}

TEST(MappingFileTest, FileErrorsCarryTheSystemText) {
  TempFolder folder;
  // The parent folder does not exist, so the write cannot succeed and the system reason must reach
  // the message.
  const Result<void> saved = write_mapping_text(folder.path() / "missing" / "a.kvmap", "{}");
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().kind, ErrorKind::Io);
  EXPECT_EQ(saved.error().display(), "保存失败：No such file or directory");

  const Result<Mapping> missing = read_mapping_file(folder.path() / "none.kvmap");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, ErrorKind::Io);
  EXPECT_EQ(missing.error().display(), "读取失败：No such file or directory");

  // UTF-16 with a byte-order mark is not UTF-8: a reading failure, not a format one.
  const fs::path utf16 = folder.path() / "utf16.kvmap";
  // The length is given because the text contains zero bytes; without it the string would end
  // before the first one.
  write_file(utf16, std::string("\xFF\xFE{\0}\0", 6));
  const Result<Mapping> wide = read_mapping_file(utf16);
  ASSERT_FALSE(wide);
  EXPECT_EQ(wide.error().kind, ErrorKind::Io);
  EXPECT_TRUE(wide.error().message.starts_with(kReadFailed)) << wide.error().message;
  // Only the prefix and the presence of some detail are fixed here, not the wording of the detail.
  EXPECT_GT(wide.error().message.size(), kReadFailed.size());

  const fs::path garbage = folder.path() / "garbage.kvmap";
  write_file(garbage, "{\"entries\":{}}trailing");
  EXPECT_EQ(read_mapping_file(garbage).error().display(), kMappingNotOurs);
}

TEST(MappingFileTest, HostileFilesAreRefusedWithoutBeingReadThrough) {
  TempFolder folder;
  const fs::path deep = folder.path() / "deep.kvmap";
  // Brackets nested this deep would exhaust the stack of a parser that recursed once per level
  // without a limit.
  write_file(deep, std::string(200'000, '['));
  const fs::path deep_inside = folder.path() / "deep-inside.kvmap";
  // This one is balanced JSON with valid entries, and the nesting sits under an unknown field that
  // would otherwise be ignored. Depth alone must refuse it.
  write_file(deep_inside, R"({"entries":{"[人名1]":"张三"},"x":)" + std::string(100'000, '[') +
                              std::string(100'000, ']') + "}");
  const fs::path pipe = folder.path() / "pipe.kvmap";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);  // no writer: a blocking open would wait for ever
  const fs::path zero = folder.path() / "zero.kvmap";
  // The link leads to a device that never reaches its end, so the check has to look at what the
  // link points to before reading.
  fs::create_symlink("/dev/zero", zero);
  const std::string not_plain = std::string(kReadFailed) + std::string(kNotRegularFile);
  struct Case {
    fs::path path;
    std::string expected;
  };
  const Case cases[] = {
      {deep, std::string(kMappingNotOurs)},
      {deep_inside, std::string(kMappingNotOurs)},
      {pipe, not_plain},
      {zero, not_plain},
      {folder.path(), not_plain},
  };
  for (const Case& c : cases) {
    const Result<Mapping> read = read_mapping_file(c.path);
    ASSERT_FALSE(read) << c.path;
    EXPECT_EQ(read.error().display(), c.expected) << c.path;
  }
}

}  // namespace
}  // namespace kovra
