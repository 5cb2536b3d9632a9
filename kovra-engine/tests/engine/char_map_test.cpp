/*
 * Checks CharMap, a list of positions filled by push and read back by index. It also reports its
 * breaks and can be chained with a second map through then.
 */
#include "engine/char_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace kovra {
namespace {

CharMap map_of(const std::vector<std::uint64_t>& entries) {
  CharMap map;
  for (const std::uint64_t e : entries) map.push(e);
  return map;
}

TEST(CharMapTest, AnswersEveryEntryAndItsBreaks) {
  struct Case {
    std::vector<std::uint64_t> entries;
    std::vector<std::uint64_t> breaks;
  };
  // A break is an index whose entry is not the previous one plus 1: in the last case 7 to 10 and
  // 11 to 20 give 3 and 5. Index 0 is never listed, even when the map starts at 5.
  const Case cases[] = {
      {{}, {}},
      {{0, 1, 2, 3}, {}},
      {{0, 2, 4, 6}, {1, 2, 3}},
      {{5, 6, 7, 10, 11, 20}, {3, 5}},
  };
  for (const Case& c : cases) {
    const CharMap map = map_of(c.entries);
    ASSERT_EQ(map.size(), c.entries.size());
    EXPECT_EQ(map.entries(), c.entries);
    for (std::size_t k = 0; k < c.entries.size(); ++k) EXPECT_EQ(map[k], c.entries[k]) << k;
    EXPECT_EQ(map.breaks(), c.breaks);
  }
}

// A map followed by another gives, entry by entry, the second map's entry at the first's value.
TEST(CharMapTest, ThenFollowsBothMaps) {
  struct Case {
    std::vector<std::uint64_t> first;
    std::vector<std::uint64_t> next;
  };
  const Case cases[] = {
      {{0, 1, 3, 4, 6, 7, 8}, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {{0, 1, 3, 4, 6, 7, 8}, {0, 2, 3, 5, 9, 10, 11, 15, 16}},
      {{2, 3, 4, 5}, {0, 1, 10, 11, 12, 20}},
      {{}, {0, 1}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint64_t> expected;
    // Every value in first must be a valid index into next, as this access is unchecked. In the
    // third case 2, 3, 4, 5 become 10, 11, 12, 20.
    for (const std::uint64_t v : c.first) expected.push_back(c.next[v]);
    EXPECT_EQ(map_of(c.first).then(map_of(c.next)).entries(), expected);
  }
}

}  // namespace
}  // namespace kovra
