/*
 * Checks SpanTree's two queries, first on a small list worked out by hand and then on random lists
 * against a plain scan. The tree is built over a vector that the test goes on editing, and it
 * names spans by their index there. After an edit, refresh must run for that index before the next
 * query, while remove takes an index out of the answers.
 */
#include "engine/span_tree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "kovra/kinds.h"

namespace kovra::resolution {
namespace {

bool any_kind(Kind) { return true; }
bool is_org(Kind kind) { return kind == Kind::Org; }

TEST(SpanTreeTest, AnswersOverlapsAndStartsOfASmallList) {
  // 0:[0,4) Org  1:[4,6) Address  2:[10,30) Person  3:[12,14) Org
  const std::vector<Span> spans = {
      {0, 4, Kind::Org}, {4, 6, Kind::Address}, {10, 30, Kind::Person}, {12, 14, Kind::Org}};
  const SpanTree tree(spans);
  struct Case {
    std::uint64_t a, b;
    // Index left out of the search. The list has four spans, so 9 skips none.
    std::size_t skip;
    bool (*counts)(Kind);
    bool expected;
  };
  const Case cases[] = {
      {3, 5, 9, any_kind, true},     // touches 0 and 1
      {4, 5, 1, any_kind, false},    // only 1, which is skipped
      {6, 10, 9, any_kind, false},   // the gap between 1 and 2
      {29, 40, 9, any_kind, true},   // the long span 2 reaches into it
      {30, 40, 9, any_kind, false},  // ends are exclusive
      {20, 25, 9, is_org, false},    // inside 2, which is no Org
      {13, 25, 9, is_org, true},     // inside 2 and 3
      {13, 25, 3, is_org, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tree.any_overlapping(c.a, c.b, c.skip, c.counts), c.expected)
        << "[" << c.a << ", " << c.b << ") skip " << c.skip;
  }
  // Spans 1 and 2 start at 4 and 10. Span 3 starts at 12, which the exclusive end leaves out.
  EXPECT_EQ(tree.starting_in(4, 12), (std::vector<std::size_t>{1, 2}));
  EXPECT_EQ(tree.starting_in(13, 100), (std::vector<std::size_t>{}));
}

// Random lists, changed and thinned out step by step, answer as a scan of the list would.
TEST(SpanTreeTest, AgreesWithAScanOfTheListWhileSpansChange) {
  // The fixed seed and the plain modulo give the same sequence on every run, so a failure can be
  // repeated.
  std::mt19937_64 random(14);
  const auto below = [&](std::uint64_t n) { return random() % n; };
  for (int round = 0; round < 20; ++round) {
    const std::size_t n = 1 + below(300);
    std::vector<Span> spans(n);
    std::vector<bool> listed(n, true);
    for (Span& s : spans) {
      s.start = below(1000);
      s.end = s.start + below(below(4) == 0 ? 200 : 8);  // some long, some empty
      s.kind = below(2) == 0 ? Kind::Org : Kind::Person;
    }
    SpanTree tree(spans);
    for (int step = 0; step < 400; ++step) {
      const std::size_t i = below(n);
      if (below(5) == 0) {
        // The same index may be drawn again later, so remove has to accept a span that is already
        // gone.
        tree.remove(i);
        listed[i] = false;
      } else {
        spans[i].start = below(1000);
        spans[i].end = spans[i].start + below(30);
        // The index may have been removed earlier. Its listed flag stays false, so refresh must
        // not bring the span back.
        tree.refresh(i);
      }
      const std::uint64_t a = below(1000);
      const std::uint64_t b = a + below(40);
      const std::size_t skip = below(n);
      bool scanned = false;
      std::vector<std::size_t> starting;
      for (std::size_t j = 0; j < n; ++j) {
        if (!listed[j]) continue;
        // With this test an empty span at 5 overlaps [3, 8), and an empty query at 5 overlaps a
        // span [3, 8). The tree has to agree in both cases.
        if (j != skip && spans[j].start < b && a < spans[j].end && is_org(spans[j].kind))
          scanned = true;
        // Indices are collected in ascending order, so starting_in must return them by index, not
        // by start position.
        if (spans[j].start >= a && spans[j].start < b) starting.push_back(j);
      }
      ASSERT_EQ(tree.any_overlapping(a, b, skip, is_org), scanned)
          << "round " << round << " step " << step << " [" << a << ", " << b << ")";
      ASSERT_EQ(tree.starting_in(a, b), starting)
          << "round " << round << " step " << step << " [" << a << ", " << b << ")";
    }
  }
}

}  // namespace
}  // namespace kovra::resolution
