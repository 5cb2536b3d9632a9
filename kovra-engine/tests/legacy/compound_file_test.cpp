/*
 * Builds compound files in memory, opens them and compares the streams read back, or the error,
 * with what was written. compound_bytes also reports the byte offsets of FAT and directory
 * entries, so a test can overwrite one field and leave the rest intact. open_and_read takes raw
 * bytes through open_compound_file and read_cfb_stream, while the mini-stream test alters the
 * tables of an opened CompoundFile and reads again. A damaged header or a lost root entry must
 * make opening fail, whereas a damaged chain must still yield the bytes collected before the
 * break.
 */
#include "legacy/compound_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "legacy/messages.h"
#include "support/compound_bytes.h"

namespace kovra {
namespace {

using testing_support::compound_bytes;
using testing_support::CompoundBytes;
using testing_support::CompoundContent;
using testing_support::set_u16;
using testing_support::set_u32;

// `n` bytes of a repeating, position-dependent pattern.
std::string pattern(std::size_t n, char seed = 'a') {
  // The i / 251 term shifts the 26-letter cycle by one every 251 bytes, so neighbouring sectors
  // never match: 512 bytes further on, the letter has moved by 24 or 25 places, and 64 bytes
  // further on by 6 or 7. A sector read twice or out of order therefore shows up in a comparison.
  // Index 0 gives 'a', index 1 gives 'h'.
  std::string out(n, '\0');
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<char>(seed + (i * 7 + i / 251) % 26);
  return out;
}

// An error from opening and one from reading come back through the same Result, so a caller that
// must tell them apart has to compare the message.
Result<std::string> open_and_read(const std::string& bytes, std::string_view name) {
  Result<CompoundFile> file = open_compound_file(bytes);
  if (!file) return fail(file.error());
  return read_cfb_stream(*file, name);
}

TEST(CompoundFileTest, ReadsStreamsOfEverySectorSizeFromRegularAndMiniSectors) {
  struct Case {
    std::uint16_t shift;
    std::size_t size;
  };
  // Shifts 7, 9, 12 and 16 mean sectors of 128, 512, 4096 and 65536 bytes. Sizes 4095 and 4096
  // stand on either side of the format's mini-stream cutoff, and 63 and 64 on either side of one
  // full mini sector.
  const Case cases[] = {
      {7, 0},     {7, 1},      {7, 63},    {7, 64},    {7, 4095},    {7, 4096},   {7, 70000},
      {9, 0},     {9, 100},    {9, 4095},  {9, 4096},  {9, 4097},    {9, 300000}, {12, 5},
      {12, 4096}, {12, 90000}, {16, 4000}, {16, 4096}, {16, 200000},
  };
  for (const Case& c : cases) {
    const std::string big = pattern(c.size);
    // Capital letters keep this stream distinct from the lower-case one, so bytes taken from the
    // wrong stream cannot compare equal. Its 300 bytes need five mini sectors, the last holding
    // 44.
    const std::string small = pattern(300, 'A');
    const CompoundBytes file =
        compound_bytes({.streams = {{"small", small}, {"WordDocument", big}, {"1Table", "x"}},
                        .sector_shift = c.shift});
    EXPECT_EQ(open_and_read(file.bytes, "WordDocument"), big)
        << "shift " << c.shift << ", size " << c.size;
    EXPECT_EQ(open_and_read(file.bytes, "small"), small) << "shift " << c.shift;
    EXPECT_EQ(open_and_read(file.bytes, "1Table"), "x") << "shift " << c.shift;
  }
}

TEST(CompoundFileTest, RefusesFilesThatAreNotCompoundFilesOrHaveABrokenHeader) {
  const std::string good = compound_bytes({.streams = {{"a", "b"}}}).bytes;
  struct Case {
    const char* what;
    std::string bytes;
    std::string_view message;
  };
  // 6 and 17 are the nearest values outside the shifts 7 to 16 that the test above reads
  // successfully. The shift is the 16-bit field at byte 30 of the header.
  std::string shift6 = good, shift17 = good, other_signature = good;
  set_u16(shift6, 30, 6);
  set_u16(shift17, 30, 17);
  // Index 7 is the last of the eight signature bytes, so a check that compares fewer of them would
  // let this file through.
  other_signature[7] = 'x';
  const Case cases[] = {
      {"empty", "", legacy_messages::kNotCompoundFile},
      {"511 bytes with the signature", good.substr(0, 511), legacy_messages::kNotCompoundFile},
      {"a zip", "PK\x03\x04" + std::string(600, '\0'), legacy_messages::kNotCompoundFile},
      {"last signature byte differs", other_signature, legacy_messages::kNotCompoundFile},
      {"sector shift 6", shift6, legacy_messages::kHeaderDamaged},
      {"sector shift 17", shift17, legacy_messages::kHeaderDamaged},
      {"header only", good.substr(0, 512), legacy_messages::kDirectoryDamaged},
  };
  for (const Case& c : cases) {
    const Result<CompoundFile> file = open_compound_file(c.bytes);
    ASSERT_FALSE(file) << c.what;
    EXPECT_EQ(file.error().message, c.message) << c.what;
    EXPECT_EQ(file.error().kind, ErrorKind::Format) << c.what;
  }
  // The table compares messages with the constants themselves, so it would still pass if their
  // wording changed. These two lines pin the text.
  EXPECT_EQ(std::string(legacy_messages::kNotCompoundFile), "不是 Office 97-2003 文件");
  EXPECT_EQ(std::string(legacy_messages::kHeaderDamaged), "文件头已损坏");
}

TEST(CompoundFileTest, FailsWithoutARootEntryAndFindsOneAnywhereInTheDirectory) {
  CompoundBytes file = compound_bytes({.streams = {{"a", "one"}, {"b", "two"}}});
  std::string no_root = file.bytes;
  // Byte 66 of a directory entry is its object type. Writing 1, a storage, over the root's type
  // leaves the directory readable but without a root.
  no_root[file.dir_entry(0) + 66] = 1;
  const Result<CompoundFile> broken = open_compound_file(no_root);
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().message, "文件目录已损坏");

  // Swap the root (entry 0) and stream "a" (entry 1): the root now stands second.
  std::string moved = file.bytes;
  // Directory entries are 128 bytes each. Both streams are tiny and live in the mini stream, whose
  // start is recorded in the root entry, so reading them proves that the root was found by its
  // type and not by its position.
  const std::string root = moved.substr(file.dir_entry(0), 128);
  moved.replace(file.dir_entry(0), 128, moved.substr(file.dir_entry(1), 128));
  moved.replace(file.dir_entry(1), 128, root);
  EXPECT_EQ(open_and_read(moved, "a"), "one");
  EXPECT_EQ(open_and_read(moved, "b"), "two");
}

TEST(CompoundFileTest, LooksStreamsUpByTheirExactName) {
  const CompoundBytes file = compound_bytes(
      {.streams = {{"Storage", "", 1}, {"WordDocument", "first"}, {"WordDocument", "second"}}});
  struct Case {
    std::string_view name;
    std::optional<std::string> expected;
  };
  // Of two streams with the same name the first wins. Case matters, a prefix is no match, and
  // storages and the root are not streams even when the name fits.
  const Case cases[] = {
      {"WordDocument", "first"}, {"worddocument", std::nullopt}, {"Word", std::nullopt},
      {"Storage", std::nullopt}, {"Root Entry", std::nullopt},   {"", std::nullopt},
  };
  for (const Case& c : cases) {
    const Result<std::string> stream = open_and_read(file.bytes, c.name);
    if (c.expected) {
      EXPECT_EQ(stream, *c.expected) << c.name;
    } else {
      ASSERT_FALSE(stream) << c.name;
      EXPECT_EQ(stream.error().message, "文件里缺少 " + std::string(c.name)) << c.name;
    }
  }
}

TEST(CompoundFileTest, ReadsTheHighHalfOfStreamSizesOnlyWhenSectorsAreNot512Bytes) {
  struct Case {
    std::uint16_t shift;
    std::size_t expected_size;
  };
  const std::string data = pattern(5000);
  const Case cases[] = {{9, 5000}, {12, 8192}};
  for (const Case& c : cases) {
    CompoundBytes file =
        compound_bytes({.streams = {{"WordDocument", data}}, .sector_shift = c.shift});
    // Offset 124 is the upper half of the 64-bit size, so the entry now claims 2^32 + 5000 bytes.
    // With 512-byte sectors that half is ignored and 5000 bytes come back. With 4096-byte sectors
    // it counts, the chain ends long before the size is reached, and the two whole sectors give
    // 8192 bytes.
    set_u32(file.bytes, file.dir_entry(1) + 124, 1);
    const Result<std::string> stream = open_and_read(file.bytes, "WordDocument");
    ASSERT_TRUE(stream) << c.shift;
    EXPECT_EQ(stream->size(), c.expected_size) << "shift " << c.shift;
    EXPECT_EQ(stream->substr(0, data.size()), data) << "shift " << c.shift;
  }
}

TEST(CompoundFileTest, BrokenAndLoopingChainsEndTheWalkWithWhatWasCollected) {
  const std::string data = pattern(512 * 10);
  const std::string small = pattern(64 * 3, 'A');
  CompoundBytes file = compound_bytes({.streams = {{"big", data}, {"small", small}}});
  const std::uint32_t big_start = file.streams[0].start;
  // One FAT sector holds 512 / 4 = 128 entries of four bytes.
  const std::size_t fat_length = file.sector_size / 4;

  struct Case {
    const char* what;
    std::size_t at;
    std::uint32_t value;
    std::string_view name;
    std::string expected;
  };
  // Each case overwrites one 32-bit value: a FAT entry, or the start sector (offset 116) or size
  // (offset 120) of the entry for "big". The second sector is kept before its bad link is
  // followed, hence 1024 bytes. A bad start gives an empty stream, not an error.
  const Case cases[] = {
      {"second sector ends the chain", file.fat_entry(big_start + 1), 0xFFFFFFFE, "big",
       data.substr(0, 1024)},
      {"second sector points past the file", file.fat_entry(big_start + 1), 0x7FFFFFFF, "big",
       data.substr(0, 1024)},
      {"second sector points beyond the FAT", file.fat_entry(big_start + 1),
       static_cast<std::uint32_t>(fat_length + 5), "big", data.substr(0, 1024)},
      {"start past the file", file.dir_entry(1) + 116, 0x00FFFFFF, "big", ""},
      {"reserved start", file.dir_entry(1) + 116, 0xFFFFFFFC, "big", ""},
      {"end-of-chain start", file.dir_entry(1) + 116, 0xFFFFFFFE, "big", ""},
      {"size 0", file.dir_entry(1) + 120, 0, "big", ""},
  };
  for (const Case& c : cases) {
    std::string bytes = file.bytes;
    set_u32(bytes, c.at, c.value);
    EXPECT_EQ(open_and_read(bytes, c.name), c.expected) << c.what;
  }

  // A chain that loops back to its first sector stops after the FAT's length plus one sectors.
  std::string looping = file.bytes;
  set_u32(looping, file.fat_entry(big_start + 9), big_start);
  // The size has to be huge, or it would end the walk before the loop guard does. The guard allows
  // 128 + 1 sectors, so 66048 bytes come back and the ten sectors repeat.
  set_u32(looping, file.dir_entry(1) + 120, 0xFFFFFFF0);
  const Result<std::string> looped = open_and_read(looping, "big");
  ASSERT_TRUE(looped);
  EXPECT_EQ(looped->size(), (fat_length + 1) * 512);
  EXPECT_EQ(looped->substr(0, data.size()), data);
  EXPECT_EQ(looped->substr(data.size(), data.size()), data);
}

TEST(CompoundFileTest, MiniStreamsStopAtTheirSizeAndOnBrokenOrLoopingChains) {
  const std::string small = pattern(64 * 3 + 10, 'A');
  const CompoundBytes file = compound_bytes({.streams = {{"small", small}, {"x", "yz"}}});
  CompoundFile opened = *open_compound_file(file.bytes);
  EXPECT_EQ(read_cfb_stream(opened, "small"), small);

  // Mini sector 1 points back to 0: the walk stops at the stream's size, or after the mini FAT's
  // length plus one mini sectors.
  CompoundFile looping = opened;
  // The 202 bytes fill mini sectors 0 to 3. With 1 linked back to 0 the walk yields 0, 1, 0, 1 and
  // is trimmed to the size: 128 + 74 bytes.
  looping.mini_fat[1] = 0;
  EXPECT_EQ(read_cfb_stream(looping, "small"), small.substr(0, 128) + small.substr(0, 74));
  looping.directory[1].stream_size = 4000;
  // Five entries allow six mini sectors, which is three rounds of the two-sector loop, or 384
  // bytes. The size of 4000 is out of the way but still below the cutoff, so the stream stays a
  // mini stream.
  looping.mini_fat.resize(5);
  const std::string two = small.substr(0, 128);
  EXPECT_EQ(read_cfb_stream(looping, "small"), two + two + two);

  CompoundFile cut = opened;
  // The third mini sector is one byte short of 64, and an incomplete one is dropped whole.
  cut.mini_stream.resize(64 * 2 + 63);
  EXPECT_EQ(read_cfb_stream(cut, "small"), small.substr(0, 128));

  CompoundFile beyond = opened;
  beyond.mini_fat[0] = 0xFFFFFFFD;
  EXPECT_EQ(read_cfb_stream(beyond, "small"), small.substr(0, 64));

  // A stream exactly as large as the cutoff is read from regular sectors.
  CompoundFile cutoff = opened;
  // Only sizes below the cutoff use the mini stream. At 202 the start number is looked up among
  // the regular sectors instead, where it names other data.
  cutoff.mini_cutoff = static_cast<std::uint32_t>(small.size());
  EXPECT_NE(read_cfb_stream(cutoff, "small"), small);
}

TEST(CompoundFileTest, AHostileDifatCannotInflateTheFat) {
  // Every DIFAT slot of the header and a DIFAT chain that loops on itself all name the one FAT
  // sector: the FAT stays as large as the file needs.
  CompoundBytes file = compound_bytes({.streams = {{"big", pattern(512 * 8)}}});
  std::string bytes = file.bytes;
  for (std::size_t i = 1; i < 109; ++i) set_u32(bytes, 76 + 4 * i, file.first_fat_sector);
  // Sector n starts at byte (n + 1) * 512 because the header fills the first 512 bytes. This is
  // the number of the sector appended on the next line.
  const std::uint32_t difat = static_cast<std::uint32_t>(bytes.size() / 512 - 1);
  bytes += std::string(512, '\0');
  for (std::size_t i = 0; i < 127; ++i) set_u32(bytes, (difat + 1) * 512 + 4 * i, 0);
  // The last of a DIFAT sector's 128 slots names the next DIFAT sector; here it names itself. The
  // header's field at offset 68 then starts the chain.
  set_u32(bytes, (difat + 1) * 512 + 4 * 127, difat);
  set_u32(bytes, 68, difat);
  const Result<CompoundFile> opened = open_compound_file(bytes);
  ASSERT_TRUE(opened) << opened.error().display();
  // One FAT sector gives 128 entries. Counting all 109 header slots would already give 13952.
  EXPECT_EQ(opened->fat.size(), 128u);
  EXPECT_EQ(read_cfb_stream(*opened, "big"), pattern(512 * 8));
}

}  // namespace
}  // namespace kovra
