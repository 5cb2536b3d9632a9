#include "lexicon/surname_chars.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "kovra/text.h"

namespace kovra {
namespace {

TEST(SurnameChars, CommonWordEndsAreNoNameStarts) {
  struct WordCase {
    std::string_view text;
    std::uint64_t i;
    bool continues;
  };
  const WordCase cases[] = {
      {"对方", 1, true},  {"关于", 1, true},  {"公司", 1, true}, {"上周", 1, true},
      {"3周", 1, true},   {"王方", 1, false}, {"方", 0, false},  {"对方", 2, false},
      {"公司", 0, false}, {"a周", 1, false},
  };
  for (const WordCase& c : cases) {
    EXPECT_EQ(continues_common_word(index_text(c.text), c.i), c.continues)
        << c.text << " at " << c.i;
  }
}

TEST(SurnameChars, SurnameCharsAreTheOneCharacterEntries) {
  EXPECT_TRUE(is_surname_char(U'王'));
  EXPECT_TRUE(is_surname_char(U'邸'));   // the last entry
  EXPECT_TRUE(is_surname_char(U'欧'));   // also the head of 欧阳, but an entry of its own
  EXPECT_FALSE(is_surname_char(U'阳'));  // only inside the compound 欧阳
  EXPECT_FALSE(is_surname_char(U'宇'));
  EXPECT_FALSE(is_surname_char(U'|'));
  EXPECT_FALSE(is_surname_char(U'a'));
}

}  // namespace
}  // namespace kovra
