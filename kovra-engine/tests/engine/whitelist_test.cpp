/*
 * Checks how rebuild_whitelist turns a text with one entry per line into the engine's list and its
 * matcher. Both are replaced together on each call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kovra/engine.h"

namespace kovra {
namespace {

TEST(WhitelistTest, KeepsTrimmedNonBlankLinesInOrder) {
  struct Case {
    std::string text;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"张三\n 李四 \r\n\n  \r\n\u3000王五\u3000\n", {"张三", "李四", "王五"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"单词", {"单词"}},
      {"\n \r\n\t", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    Engine engine;
    rebuild_whitelist(engine, c.text);
    EXPECT_EQ(engine.whitelist, c.expected) << c.text;
    // A matcher exists exactly when at least one entry is left.
    EXPECT_EQ(engine.whitelist_matcher.has_value(), !c.expected.empty()) << c.text;
  }
}

TEST(WhitelistTest, ReplacesThePreviousListAndMatchesCaseSensitively) {
  Engine engine;
  rebuild_whitelist(engine, "北京\n北京大学\nABC");
  ASSERT_TRUE(engine.whitelist_matcher.has_value());
  const auto hits = engine.whitelist_matcher->find_all("在北京大学和abc、ABC");
  ASSERT_EQ(hits.size(), 2u);
  // The longer 北京大学 (pattern 1) wins over 北京. Offsets are bytes here: 在 takes 3, the match 12,
  // hence 3 to 15.
  EXPECT_EQ(hits[0], (Matcher::Hit{1, 3, 15}));
  EXPECT_EQ(hits[1].pattern, 2u);

  rebuild_whitelist(engine, "\n");
  EXPECT_TRUE(engine.whitelist.empty());
  EXPECT_FALSE(engine.whitelist_matcher.has_value());
}

}  // namespace
}  // namespace kovra
