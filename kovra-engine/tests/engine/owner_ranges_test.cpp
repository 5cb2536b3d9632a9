#include "engine/owner_ranges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace kovra {
namespace {

constexpr std::size_t kNone = OwnerRanges::kNone;

struct Assignment {
  std::uint64_t a;
  std::uint64_t b;
  std::size_t owner;
};

// The same assignments on a plain table with one slot per character.
std::vector<std::size_t> table_of(const std::vector<Assignment>& steps, std::uint64_t size) {
  std::vector<std::size_t> table(size, kNone);
  for (const Assignment& s : steps) {
    for (std::uint64_t p = s.a; p < s.b; ++p) table[p] = s.owner;
  }
  return table;
}

// Every question the ranges answer, checked against the table: the owner of each character,
// the owned runs of each window, and whether a window holds a character of another owner.
void expect_same_as_table(const std::vector<Assignment>& steps, std::uint64_t size) {
  OwnerRanges ranges;
  for (const Assignment& s : steps) ranges.assign(s.a, s.b, s.owner);
  const std::vector<std::size_t> table = table_of(steps, size);
  for (std::uint64_t p = 0; p < size; ++p) ASSERT_EQ(ranges.at(p), table[p]) << "at " << p;
  for (std::uint64_t a = 0; a <= size; ++a) {
    for (std::uint64_t b = a; b <= size; ++b) {
      std::vector<std::size_t> seen;  // owners character by character, from the runs
      std::uint64_t next = a;
      ranges.for_each_in(a, b, [&](std::uint64_t start, std::uint64_t end, std::size_t owner) {
        EXPECT_LE(next, start);
        EXPECT_LT(start, end);
        for (; next < start; ++next) seen.push_back(kNone);
        for (; next < end; ++next) seen.push_back(owner);
        return true;
      });
      for (; next < b; ++next) seen.push_back(kNone);
      ASSERT_EQ(seen, std::vector<std::size_t>(table.begin() + a, table.begin() + b))
          << "window " << a << ".." << b;
      for (const std::size_t except : {kNone, std::size_t{0}, std::size_t{1}}) {
        bool other = false;
        for (std::uint64_t p = a; p < b; ++p) other |= table[p] != kNone && table[p] != except;
        ASSERT_EQ(ranges.owned_in(a, b, except), other) << a << ".." << b << " except " << except;
      }
    }
  }
}

TEST(OwnerRangesTest, AnswersAsATableOfOneOwnerPerCharacter) {
  const std::vector<std::vector<Assignment>> cases = {
      {},
      {{2, 5, 0}},
      {{2, 5, 0}, {5, 8, 1}},                         // touching runs
      {{2, 5, 0}, {3, 4, 1}},                         // inside an older run: it is cut in three
      {{2, 5, 0}, {0, 3, 1}},                         // over the start of an older run
      {{2, 5, 0}, {4, 9, 1}},                         // over the end of an older run
      {{2, 4, 0}, {5, 7, 1}, {8, 9, 2}, {1, 10, 0}},  // over several runs and gaps
      {{2, 5, 0}, {2, 5, 1}},                         // the same range again
      {{2, 5, 0}, {3, 3, 1}},                         // an empty range
      {{0, 3, 0}, {3, 7, 0}, {1, 5, 2}},              // neighbours with the same owner
  };
  for (const std::vector<Assignment>& steps : cases) expect_same_as_table(steps, 11);
}

TEST(OwnerRangesTest, ManyOverlappingAssignmentsAnswerAsTheTable) {
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    std::vector<Assignment> steps;
    for (int k = 0; k < 12; ++k) {
      const std::uint64_t a = random() % 24;
      const std::uint64_t b = a + random() % 6;
      steps.push_back(Assignment{a, std::min<std::uint64_t>(b, 24), random() % 4});
    }
    expect_same_as_table(steps, 24);
  }
}

}  // namespace
}  // namespace kovra
