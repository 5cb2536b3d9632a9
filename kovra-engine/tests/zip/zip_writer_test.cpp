/*
 * Checks the bytes ZipWriter produces with a small parser of its own, so that an error shared by
 * the project's writer and reader cannot hide. read_archive starts from the end record, walks the
 * central directory, follows each entry to its local header and inflates the data with zlib. The
 * tests then compare the entries with what was added, and cover repeatable output, the empty
 * archive and the limits set by 16-bit fields.
 */
#include "zip/zip_writer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kovra {
namespace {

std::uint32_t read16(const std::string& b, std::size_t at) {
  // ZIP numbers are little-endian: bytes 50 4B give 0x4B50. The casts matter where char is signed,
  // since a byte such as 0xAB would otherwise extend its sign over the upper bits. Nothing checks
  // the range, so at + 1 must lie inside the string.
  return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}
std::uint32_t read32(const std::string& b, std::size_t at) {
  return read16(b, at) | read16(b, at + 2) << 16;
}

// One entry as an independent reader sees it: from the central directory, with the local header
// it points to checked against it and the data inflated.
struct ReadEntry {
  std::string name;
  std::string data;
  std::uint32_t flags = 0;
  std::uint32_t method = 0;
  std::uint32_t dos_time = 0;
  std::uint32_t dos_date = 0;
  std::uint32_t made_by = 0;
  std::uint32_t external_attributes = 0;
  std::uint32_t local_extra = 0;
  // Holds the central extra field's length plus the entry comment's length, so zero means that
  // neither is present.
  std::uint32_t central_extra = 0;
};

std::string inflate_raw(std::string_view compressed, std::size_t size) {
  std::string out(size, '\0');
  z_stream z{};
  // Negative window bits select raw Deflate, the form ZIP stores, with no zlib header or trailer.
  EXPECT_EQ(inflateInit2(&z, -MAX_WBITS), Z_OK);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  z.avail_in = static_cast<uInt>(compressed.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  // One call with Z_FINISH suffices because the whole input and an output buffer of the declared
  // size are supplied. Together with the next two checks it proves that the declared and
  // compressed sizes are both exact.
  EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
  EXPECT_EQ(z.avail_out, 0u);
  EXPECT_EQ(z.avail_in, 0u) << "compressed data longer than its stream";
  inflateEnd(&z);
  return out;
}

std::vector<ReadEntry> read_archive(const std::string& zip) {
  std::vector<ReadEntry> entries;
  // Valid only for an archive of at least 22 bytes without a comment; the comment length is
  // checked below.
  const std::size_t end = zip.size() - 22;
  EXPECT_EQ(read32(zip, end), 0x06054B50u);
  EXPECT_EQ(read16(zip, end + 20), 0u) << "archive comment";
  const std::uint32_t count = read16(zip, end + 10);
  std::size_t at = read32(zip, end + 16);
  // The directory must run right up to the end record, with no gap or overlap.
  EXPECT_EQ(at + read32(zip, end + 12), end) << "directory size";
  for (std::uint32_t i = 0; i < count; ++i) {
    EXPECT_EQ(read32(zip, at), 0x02014B50u);
    ReadEntry e;
    e.made_by = read16(zip, at + 4);
    e.flags = read16(zip, at + 8);
    e.method = read16(zip, at + 10);
    e.dos_time = read16(zip, at + 12);
    e.dos_date = read16(zip, at + 14);
    const std::uint32_t crc = read32(zip, at + 16);
    const std::uint32_t compressed = read32(zip, at + 20);
    const std::uint32_t size = read32(zip, at + 24);
    const std::uint32_t name_len = read16(zip, at + 28);
    e.central_extra = read16(zip, at + 30) + read16(zip, at + 32);
    e.external_attributes = read32(zip, at + 38);
    const std::uint32_t local = read32(zip, at + 42);
    e.name = zip.substr(at + 46, name_len);
    // Moves to the next directory record: 46 fixed bytes plus the variable parts, so 51 for the
    // name "word/" with nothing extra.
    at += 46 + name_len + e.central_extra;

    EXPECT_EQ(read32(zip, local), 0x04034B50u);
    EXPECT_EQ(read16(zip, local + 6), e.flags);
    // The local header must already hold the final checksum and sizes, not zeros with the values
    // following the data.
    EXPECT_EQ(read32(zip, local + 14), crc);
    EXPECT_EQ(read32(zip, local + 18), compressed);
    EXPECT_EQ(read32(zip, local + 22), size);
    EXPECT_EQ(zip.substr(local + 30, read16(zip, local + 26)), e.name);
    e.local_extra = read16(zip, local + 28);
    // The data offset uses the local header's own extra length, which may differ from the central
    // one.
    const std::size_t data_at = local + 30 + name_len + e.local_extra;
    e.data = inflate_raw(std::string_view(zip).substr(data_at, compressed), size);
    EXPECT_EQ(crc32_z(0, reinterpret_cast<const Bytef*>(e.data.data()), e.data.size()), crc)
        << e.name;
    entries.push_back(std::move(e));
  }
  return entries;
}

TEST(ZipWriterTest, EntriesReadBackInOrderDeflatedAndStampedAt1980) {
  struct Case {
    std::string name;
    std::string data;
    std::uint32_t flags;
  };
  const std::string large = [] {
    std::string s;
    for (int i = 0; i < 200000; ++i) s += "<w:t>第" + std::to_string(i) + "段</w:t>";
    return s;
  }();
  const Case cases[] = {
      {"[Content_Types].xml", "<Types/>", 0},
      {"_rels/.rels", "", 0},  // empty data is still a Deflate stream
      {"word/", "", 0},        // a folder entry keeps its place
      {"word/document.xml", large, 0},
      {"word/媒体/图.png", std::string("\x89PNG\0\x01\x02", 7), 1 << 11},  // UTF-8 name flag
      {"z/last.bin", std::string(70000, '\xAB'), 0},
  };
  ZipWriter zip;
  for (const Case& c : cases) ASSERT_TRUE(zip.add(c.name, c.data)) << c.name;
  // Read before finish, which takes the writer as an rvalue and so uses it up.
  EXPECT_EQ(zip.size(), std::size(cases));
  Result<std::string> archive = std::move(zip).finish();
  ASSERT_TRUE(archive);
  EXPECT_LT(archive->size(), large.size() / 4) << "compressed";

  const std::vector<ReadEntry> read = read_archive(*archive);
  ASSERT_EQ(read.size(), std::size(cases));
  for (std::size_t i = 0; i < read.size(); ++i) {
    const Case& c = cases[i];
    const ReadEntry& e = read[i];
    EXPECT_EQ(e.name, c.name);
    EXPECT_EQ(e.data, c.data) << c.name;
    EXPECT_EQ(e.method, 8u) << c.name;
    EXPECT_EQ(e.dos_time, 0u) << c.name;              // 00:00:00
    // A DOS date keeps years since 1980 from bit 9, the month in bits 5 to 8 and the day in bits 0
    // to 4, so this value is 33.
    EXPECT_EQ(e.dos_date, (1u << 5) | 1u) << c.name;  // 1980-01-01
    EXPECT_EQ(e.flags, c.flags) << c.name;            // no data descriptor
    EXPECT_EQ(e.made_by >> 8, 0u) << c.name;          // MS-DOS: no permissions
    EXPECT_EQ(e.external_attributes, 0u) << c.name;
    EXPECT_EQ(e.local_extra + e.central_extra, 0u) << c.name;  // no extra fields
  }
}

TEST(ZipWriterTest, SameEntriesGiveSameBytes) {
  const auto build = [] {
    ZipWriter zip;
    EXPECT_TRUE(zip.add("a.xml", "<a>一</a>"));
    EXPECT_TRUE(zip.add("b.xml", std::string(5000, 'b')));
    return std::move(zip).finish().value();
  };
  // Each call fills a new writer, so any clock value or leftover state in the output would show as
  // a difference.
  EXPECT_EQ(build(), build());
}

TEST(ZipWriterTest, EmptyArchiveIsOnlyTheEndRecord) {
  Result<std::string> archive = ZipWriter{}.finish();
  ASSERT_TRUE(archive);
  // The record's 18 bytes after the signature are its counts, directory size, offset and comment
  // length, all zero here.
  EXPECT_EQ(*archive, std::string("PK\x05\x06", 4) + std::string(18, '\0'));
}

TEST(ZipWriterTest, TooManyEntriesIsRefusedAndTheWriterStaysUsable) {
  ZipWriter zip;
  // 65535 is the largest count the end record's 16-bit field can hold; the names e0 to e65534 are
  // distinct.
  for (int i = 0; i < 65535; ++i) ASSERT_TRUE(zip.add("e" + std::to_string(i), ""));
  Result<void> extra = zip.add("one-too-many", "");
  ASSERT_FALSE(extra);
  EXPECT_EQ(extra.error().message, "文件的部分超过 65535 个，无法写成 ZIP");
  Result<std::string> archive = std::move(zip).finish();
  ASSERT_TRUE(archive);
  // The refused entry must leave no trace: both the count and the directory walk have to match the
  // 65535 accepted ones.
  EXPECT_EQ(read_archive(*archive).size(), 65535u);
}

TEST(ZipWriterTest, OverlongNameIsRefused) {
  ZipWriter zip;
  Result<void> added = zip.add(std::string(70000, 'n'), "x");
  ASSERT_FALSE(added);
  EXPECT_EQ(added.error().message, "文件里的部分名称太长，无法写成 ZIP");
  // 70000 bytes do not fit the 16-bit name length, and the refused entry must not be counted.
  EXPECT_EQ(zip.size(), 0u);
}

}  // namespace
}  // namespace kovra
