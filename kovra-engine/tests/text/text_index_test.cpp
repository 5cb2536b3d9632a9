#include <gtest/gtest.h>

#include <stdexcept>

#include "kovra/text.h"

namespace kovra {
namespace {

TEST(TextIndexTest, EmptyTextHasOneTableEntry) {
  const TextIndex index = index_text("");
  EXPECT_TRUE(index.chars.empty());
  EXPECT_EQ(index.byte_to_char, (std::vector<std::uint64_t>{0}));
}

TEST(TextIndexTest, EveryByteOfACharacterMapsToIt) {
  const TextIndex index = index_text("a中b");
  EXPECT_EQ(index.chars, U"a中b");
  EXPECT_EQ(index.byte_to_char, (std::vector<std::uint64_t>{0, 1, 1, 1, 2, 3}));
  // A match over 中 (bytes 1 to 4) is characters [1, 2).
  EXPECT_EQ(index.char_at_byte(1), 1u);
  EXPECT_EQ(index.char_at_byte(4), 2u);
}

TEST(TextIndexTest, CharacterOutsideBasicPlaneIsOneCharacter) {
  const TextIndex index = index_text("x😀y");
  EXPECT_EQ(index.chars.size(), 3u);
  EXPECT_EQ(index.byte_to_char, (std::vector<std::uint64_t>{0, 1, 1, 1, 1, 2, 3}));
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
