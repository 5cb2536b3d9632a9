// A list of spans indexed by position, for the passes of resolution that grow spans and must ask
// "does another span overlap these characters?" or "which spans start here?" once per span. A
// scan of the whole list per question makes those passes quadratic on long documents; the tree
// answers each question in about log n steps for lists that are nearly ordered by start (as
// resolution's lists are), and stays correct for any order.
//
// The tree borrows the list: it reads the spans' kinds and positions from it and never changes
// it. The caller changes a span in the list and then calls `refresh` for it, or calls `remove`
// to take it out of all answers (the span stays in the list until the caller drops it). The list
// must not grow, shrink or move while the tree is in use. Not safe to share between threads
// while it is changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kovra/kinds.h"

namespace kovra::resolution {

class SpanTree {
 public:
  explicit SpanTree(const std::vector<Span>& spans);

  // Takes the current start and end of span `i` from the list.
  void refresh(std::size_t i);
  // Takes span `i` out of every answer from now on.
  void remove(std::size_t i);
  // False once span `i` was removed.
  bool listed(std::size_t i) const { return listed_[i]; }

  // True when some listed span other than `skip`, whose kind satisfies `counts`, shares a
  // character with [a, b): span.start < b and a < span.end.
  bool any_overlapping(std::uint64_t a, std::uint64_t b, std::size_t skip,
                       bool (*counts)(Kind)) const;
  // The listed spans whose start lies in [lo, hi), as indices in list order.
  std::vector<std::size_t> starting_in(std::uint64_t lo, std::uint64_t hi) const;

 private:
  // Bounds of the listed spans under one node; an empty node has min_start above every position.
  struct Bounds {
    std::uint64_t min_start = UINT64_MAX;
    std::uint64_t max_start = 0;
    std::uint64_t max_end = 0;
  };

  void set_leaf(std::size_t i, const Bounds& bounds);
  bool any_overlapping_under(std::size_t node, std::size_t first, std::size_t count,
                             std::uint64_t a, std::uint64_t b, std::size_t skip,
                             bool (*counts)(Kind)) const;
  void starting_in_under(std::size_t node, std::size_t first, std::size_t count, std::uint64_t lo,
                         std::uint64_t hi, std::vector<std::size_t>& out) const;

  const std::vector<Span>& spans_;
  std::vector<bool> listed_;
  std::size_t leaves_ = 1;     // a power of two, at least the list's size
  std::vector<Bounds> nodes_;  // node k has children 2k and 2k + 1; leaf i is node leaves_ + i
};

}  // namespace kovra::resolution
