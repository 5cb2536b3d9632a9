/*
 * Checks that leading_ascii_letters returns the run of A-Z and a-z at the very start of a text, so
 * "Zürich" gives "Z" and a leading blank gives nothing.
 */
#include "text/ascii_words.h"

#include <gtest/gtest.h>

#include <string_view>

namespace kovra {
namespace {

TEST(AsciiWordsTest, LeadingAsciiLettersStopAtTheFirstOtherCharacter) {
  struct Case {
    std::string_view text;
    std::string_view expected;
  };
  const Case cases[] = {{"Road, 12", "Road"}, {"abcXYZ1", "abcXYZ"}, {"1abc", ""}, {"", ""},
                        {"Zürich", "Z"},      {"中文Road", ""},      {" Road", ""}};
  for (const Case& c : cases) EXPECT_EQ(leading_ascii_letters(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace kovra
