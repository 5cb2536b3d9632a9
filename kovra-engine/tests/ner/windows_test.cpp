/*
 * Checks how a run of tokens is cut into overlapping windows and how one window becomes the
 * network's input ids. Windows hold up to 254 tokens and start 238 after each other, which leaves
 * 16 shared tokens, and the last one ends at the last token, however short that makes it.
 */
#include "ner/windows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace kovra {

namespace {

TEST(WindowsTest, PlansOverlappingWindowsOfAtMost254Tokens) {
  struct Case {
    std::size_t tokens;
    std::vector<TokenWindow> expected;
  };
  // A further window opens only for tokens left over: 238 + 254 = 492 fills two, and 493 needs a
  // third from 476 with 17 tokens.
  const Case cases[] = {
      {0, {}},
      {1, {{0, 1}}},
      {254, {{0, 254}}},
      {255, {{0, 254}, {238, 255}}},
      {492, {{0, 254}, {238, 492}}},
      {493, {{0, 254}, {238, 492}, {476, 493}}},
  };
  for (const Case& c : cases) {
    EXPECT_THAT(plan_windows(c.tokens), ::testing::ElementsAreArray(c.expected))
        << "tokens: " << c.tokens;
  }
}

TEST(WindowsTest, WindowsCoverEveryTokenAndShareSixteen) {
  for (std::size_t n = 1; n < 2000; n += 37) {
    const std::vector<TokenWindow> windows = plan_windows(n);
    ASSERT_FALSE(windows.empty()) << n;
    EXPECT_EQ(windows.front().first, 0u) << n;
    EXPECT_EQ(windows.back().end, n) << n;
    for (std::size_t w = 0; w < windows.size(); ++w) {
      EXPECT_LE(windows[w].size(), kWindowTokens) << n;
      if (w > 0) {
        EXPECT_EQ(windows[w - 1].end - windows[w].first, kWindowOverlap) << n;
      }
    }
  }
}

TEST(WindowsTest, InputIdsFrameTheWindowWithClsAndSep) {
  const std::vector<WordToken> tokens = {{7, 0, 1}, {8, 1, 2}, {9, 2, 3}, {10, 3, 4}};
  EXPECT_THAT(window_input_ids(tokens, {1, 3}, 101, 102), ::testing::ElementsAre(101, 8, 9, 102));

  // A full window of 254 plus the two framing ids makes 256.
  const std::vector<WordToken> full(254, WordToken{5, 0, 1});
  const std::vector<std::int64_t> ids = window_input_ids(full, {0, 254}, 101, 102);
  ASSERT_EQ(ids.size(), 256u);
  EXPECT_EQ(ids.front(), 101);
  EXPECT_EQ(ids.back(), 102);
}

}  // namespace
}  // namespace kovra
