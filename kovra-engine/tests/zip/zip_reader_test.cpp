/*
 * Checks ZipReader against archives that zip_bytes builds in memory, where a test can set header
 * values that disagree with the data. Apart from the open test, which calls ZipReader::open
 * directly, the tests go through read_all, which opens an archive and reads its entries by index
 * until one fails. Malformed or unsupported input is expected as ErrorKind::Format, while crossing
 * the small caps is expected as ErrorKind::Plain. Messages are compared with the constants in
 * zip_messages, so rewording a constant does not break these tests.
 */
#include "zip/zip_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/zip_bytes.h"
#include "zip/messages.h"

namespace kovra {
namespace {

using testing_support::zip_bytes;
using testing_support::ZipContent;
using testing_support::ZipMethod;

// `n` bytes that do not compress.
std::string noise(std::size_t n) {
  std::string out(n, '\0');
  // The fixed seed gives the same bytes on every run, so the archive sizes built from them are
  // repeatable.
  std::uint32_t state = 12345;
  for (char& c : out) {
    state = state * 1664525u + 1013904223u;
    // The top byte is taken because the low bits of a generator that wraps at 2^32 repeat after
    // short cycles, which would let the data compress.
    c = static_cast<char>(state >> 24);
  }
  return out;
}

// Every entry of the archive in `bytes`, or the first error.
Result<std::vector<ZipEntry>> read_all(const std::string& bytes, const ZipLimits& limits = {}) {
  Result<ZipReader> zip = ZipReader::open(bytes, limits);
  if (!zip) return fail(zip.error());
  std::vector<ZipEntry> entries;
  for (std::size_t i = 0; i < zip->entry_count(); ++i) {
    Result<ZipEntry> entry = zip->read(i);
    // Entries read before the failure are dropped: the caller gets either the whole archive or one
    // error.
    if (!entry) return fail(entry.error());
    entries.push_back(std::move(*entry));
  }
  return entries;
}

TEST(ZipReaderTest, ReadsEveryEntryInArchiveOrder) {
  const std::string xml = "<w:document>" + std::string(5000, 'x') + "</w:document>";
  const std::string bytes = zip_bytes({
      {"word/", ""},
      {"word/document.xml", xml},
      {"media/image1.png", std::string("\x89PNG\r\n\x1a\n\0\0", 10), ZipMethod::Stored},
      {"docProps/合同.xml", "中文"},
      {"empty", ""},
  });
  const Result<std::vector<ZipEntry>> entries = read_all(bytes);
  ASSERT_TRUE(entries) << entries.error().display();
  ASSERT_EQ(entries->size(), 5u);
  // The folder entry and the empty file both count as entries with empty data; neither is skipped.
  // The explicit length 10 for the image keeps its two trailing NUL bytes, which a plain literal
  // would lose.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"word/", ""},
      {"word/document.xml", xml},
      {"media/image1.png", std::string("\x89PNG\r\n\x1a\n\0\0", 10)},
      {"docProps/合同.xml", "中文"},
      {"empty", ""},
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ((*entries)[i].name, expected[i].first) << i;
    EXPECT_EQ((*entries)[i].data, expected[i].second) << expected[i].first;
  }
}

TEST(ZipReaderTest, BytesThatAreNoArchiveFailToOpen) {
  const std::string good = zip_bytes({{"a.xml", "<a/>"}});
  struct Case {
    std::string what;
    std::string bytes;
  };
  // An end record without a comment is 22 bytes. Cutting 30 therefore removes it and the 8 bytes
  // before it, while keeping only the last 22 leaves a record that points at a directory no longer
  // there.
  const Case cases[] = {
      {"empty", ""},
      {"text", "just some text, not an archive"},
      {"compound file",
       std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\0')},
      {"directory cut off", good.substr(0, good.size() - 30)},
      {"end record only", good.substr(good.size() - 22)},
  };
  for (const Case& c : cases) {
    const Result<ZipReader> zip = ZipReader::open(c.bytes);
    ASSERT_FALSE(zip) << c.what;
    EXPECT_EQ(zip.error().kind, ErrorKind::Format) << c.what;
    EXPECT_FALSE(zip.error().message.empty()) << c.what;
  }
}

TEST(ZipReaderTest, UnreadableEntryIsNamedWithTheReason) {
  struct Case {
    std::string what;
    ZipContent entry;
    std::string_view message_tail;
  };
  std::string damaged = testing_support::raw_deflate(std::string(4000, 'q') + "tail");
  // After the method, the positional values are the encrypted flag and the checksum to write in
  // place of the real one.
  const Case cases[] = {
      {"checksum",
       {"word/document.xml", "<w:t>hi</w:t>", ZipMethod::Deflate, false, 0x1234u},
       zip_messages::kEntryDamaged},
      {"stored checksum",
       {"a.png", "pixels", ZipMethod::Stored, false, 0x1u},
       zip_messages::kEntryDamaged},
      {"encrypted", {"secret.xml", "<x/>", ZipMethod::Stored, true}, zip_messages::kEntryEncrypted},
      {"unknown method",
       {"odd.bin", "data", static_cast<ZipMethod>(98)},
       zip_messages::kEntryMethodUnsupported},
  };
  for (const Case& c : cases) {
    // A readable entry comes first, so the error has to name the entry that failed and not simply
    // the first one.
    const std::string bytes = zip_bytes({{"ok.xml", "<ok/>"}, c.entry});
    const Result<std::vector<ZipEntry>> entries = read_all(bytes);
    ASSERT_FALSE(entries) << c.what;
    EXPECT_EQ(entries.error().kind, ErrorKind::Format) << c.what;
    EXPECT_EQ(entries.error().message, c.entry.name + std::string(c.message_tail)) << c.what;
    EXPECT_EQ(entries.error().causes.size(), 1u) << c.what;
  }
}

TEST(ZipReaderTest, DamagedDeflateDataFails) {
  std::string bytes = zip_bytes({{"word/document.xml", std::string(20000, 'z') + "end"}});
  // Overwrite the middle of the compressed stream (it starts after the 30-byte local header and
  // the 17-byte name).
  for (std::size_t i = 47 + 5; i < 47 + 25; ++i) bytes[i] = static_cast<char>(0xFF);
  // Damage inside the stream must give the same message as a wrong checksum, with the entry's name
  // in front.
  const Result<std::vector<ZipEntry>> entries = read_all(bytes);
  ASSERT_FALSE(entries);
  EXPECT_EQ(entries.error().message,
            "word/document.xml" + std::string(zip_messages::kEntryDamaged));
}

TEST(ZipReaderTest, CapsStopBombsBeforeTheyFillMemory) {
  const std::string zeros(std::size_t{3} << 20, '\0');
  ZipLimits small;
  small.max_entries = 3;
  // The caps are 3 entries, 2 MiB for one entry and 5 MiB in total, so the 3 MiB of zeros is over
  // the entry cap but under the total.
  small.max_entry_bytes = std::uint64_t{2} << 20;
  small.max_total_bytes = std::uint64_t{5} << 20;
  struct Case {
    std::string what;
    std::vector<ZipContent> entries;
    std::string_view message;
  };
  // Noise keeps the compression ratio near 1, so only the size caps can apply. Doubling it does
  // not help Deflate, whose window of 32 KiB cannot reach back 1 MiB to the first copy.
  const std::string mib = noise(std::size_t{1} << 20);
  // The two entries declared as 100 bytes show that the cap holds for the real data, not for the
  // size in the header. In the total case each entry is exactly 2 MiB and there are exactly 3,
  // both allowed, so only the sum of 6 MiB crosses a cap.
  const Case cases[] = {
      {"too many entries",
       {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}},
       zip_messages::kTooManyEntriesToRead},
      {"one entry too large", {{"big.xml", zeros}}, zip_messages::kTooLargeToRead},
      {"size declared small",
       {{"big.xml", zeros, ZipMethod::Deflate, false, {}, 100u}},
       zip_messages::kTooLargeToRead},
      {"stored, declared small",
       {{"big.bin", zeros, ZipMethod::Stored, false, {}, 100u}},
       zip_messages::kTooLargeToRead},
      {"total too large",
       {{"a", mib + mib}, {"b", mib + mib}, {"c", mib + mib}},
       zip_messages::kTooLargeToRead},
  };
  for (const Case& c : cases) {
    const Result<std::vector<ZipEntry>> entries = read_all(zip_bytes(c.entries), small);
    ASSERT_FALSE(entries) << c.what;
    EXPECT_EQ(entries.error().kind, ErrorKind::Plain) << c.what;
    // Unlike the message for a damaged entry, this one carries no entry name.
    EXPECT_EQ(entries.error().message, c.message) << c.what;
  }
  // Within the caps the same kinds of entry are read.
  ASSERT_TRUE(read_all(zip_bytes({{"a", mib + mib}, {"b", mib}}), small));
}

TEST(ZipReaderTest, ExtremeCompressionRatioIsRefusedUnderDefaultCaps) {
  // 16 MiB of one repeated byte deflates to about 16 KB: a ratio no document reaches.
  const std::string bytes = zip_bytes({{"xl/worksheets/sheet1.xml", std::string(16 << 20, ' ')}});
  // Confirms the premise: 16 MiB from under 64 KiB is a ratio above 256 to 1.
  ASSERT_LT(bytes.size(), std::size_t{64} << 10);
  const Result<std::vector<ZipEntry>> entries = read_all(bytes);
  ASSERT_FALSE(entries);
  EXPECT_EQ(entries.error().message, zip_messages::kTooLargeToRead);
  // A large entry that compresses like text is read.
  std::string text;
  // The row number and the scattered value make each row differ, as in a real sheet: row 13 holds
  // 13 * 7919 % 100003 = 2944. The loop ends after some tens of thousands of rows, so the product
  // stays within int.
  for (int i = 0; text.size() < (std::size_t{2} << 20); ++i) {
    text += "<row r=\"" + std::to_string(i) + "\"><c r=\"A" + std::to_string(i) + "\"><v>" +
            std::to_string(i * 7919 % 100003) + "</v></c></row>";
  }
  ASSERT_TRUE(read_all(zip_bytes({{"xl/worksheets/sheet1.xml", text}})));
}

}  // namespace
}  // namespace kovra
