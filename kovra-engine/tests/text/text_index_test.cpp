#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "kovra/text.h"

namespace kovra {
namespace {

// The character of every byte position, the byte length included.
std::vector<std::uint64_t> byte_table(const TextIndex& index) {
  std::vector<std::uint64_t> table;
  for (std::size_t b = 0; b <= index.text.size(); ++b) table.push_back(index.char_at_byte(b));
  return table;
}

TEST(TextIndexTest, EmptyTextHasOneTableEntry) {
  const TextIndex index = index_text("");
  EXPECT_TRUE(index.chars.empty());
  EXPECT_EQ(byte_table(index), (std::vector<std::uint64_t>{0}));
}

TEST(TextIndexTest, EveryByteOfACharacterMapsToIt) {
  const TextIndex index = index_text("a中b");
  EXPECT_EQ(index.chars, U"a中b");
  EXPECT_EQ(byte_table(index), (std::vector<std::uint64_t>{0, 1, 1, 1, 2, 3}));
  // A match over 中 (bytes 1 to 4) is characters [1, 2).
  EXPECT_EQ(index.char_at_byte(1), 1u);
  EXPECT_EQ(index.char_at_byte(4), 2u);
}

TEST(TextIndexTest, CharacterOutsideBasicPlaneIsOneCharacter) {
  const TextIndex index = index_text("x😀y");
  EXPECT_EQ(index.chars.size(), 3u);
  EXPECT_EQ(byte_table(index), (std::vector<std::uint64_t>{0, 1, 1, 1, 1, 2, 3}));
}

// Long texts of characters of every width: the table agrees with a count made byte by byte, and
// the first byte of each character maps back to it, across the blocks of the table.
TEST(TextIndexTest, ByteAndCharacterPositionsAgreeAcrossLongTexts) {
  const std::string pieces[] = {"a", "é", "中", "😀", "\n"};
  for (std::size_t seed = 1; seed <= 5; ++seed) {
    std::string text;
    for (std::size_t k = 0; k < 300; ++k) text += pieces[(k * k * seed + k / 3) % 5];
    const TextIndex index = index_text(text);
    std::vector<std::uint64_t> expected;
    std::vector<std::size_t> first_bytes;
    std::uint64_t count = 0;
    for (std::size_t b = 0; b < text.size(); ++b) {
      const bool starts = (static_cast<unsigned char>(text[b]) & 0xC0) != 0x80;
      if (starts && b > 0) ++count;
      if (starts) first_bytes.push_back(b);
      expected.push_back(count);
    }
    expected.push_back(index.size());
    first_bytes.push_back(text.size());
    EXPECT_EQ(byte_table(index), expected) << "seed " << seed;
    for (std::uint64_t i = 0; i <= index.size(); ++i) {
      EXPECT_EQ(index.byte_at_char(i), first_bytes[i]) << "seed " << seed << " character " << i;
    }
  }
}

TEST(TextIndexTest, SpanOverTwoHanCharactersCountsCharactersNotBytes) {
  const TextIndex index = index_text("张三说");
  EXPECT_EQ(index.char_at_byte(6), 2u);
  EXPECT_EQ(text_slice(index, 0, 2), "张三");
}

TEST(TextIndexTest, SliceTakesCharacterRanges) {
  const TextIndex index = index_text("电话13812345678");
  EXPECT_EQ(text_slice(index, 2, 13), "13812345678");
  EXPECT_EQ(text_slice(index, 1, 1), "");
  EXPECT_EQ(text_slice(index, 0, 13), "电话13812345678");
}

TEST(TextIndexTest, SliceOutsideTheTextIsADefect) {
  const TextIndex index = index_text("abc");
  EXPECT_THROW(text_slice(index, 2, 1), std::out_of_range);
  EXPECT_THROW(text_slice(index, 0, 4), std::out_of_range);
}

}  // namespace
}  // namespace kovra
