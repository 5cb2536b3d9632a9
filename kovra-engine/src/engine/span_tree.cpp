/*
 * Keeps a binary tree of position bounds in one array, with the spans at the leaves in list order
 * and each inner node covering its two children. Queries walk down from the root and skip a
 * subtree whose bounds rule out a match. Changes rewrite one leaf and then its ancestors, so a
 * span edited in the list is seen correctly only after `refresh`.
 */
#include "engine/span_tree.h"

#include <algorithm>
#include <bit>

namespace kovra::resolution {
namespace {

constexpr std::size_t kRoot = 1;

}  // namespace

// Three spans give 4 leaves and 8 nodes: leaves at 4 to 7, root at 1, node 0 unused. The spare
// leaf keeps the empty bounds. An empty list still gets one leaf, which is also the root.
SpanTree::SpanTree(const std::vector<Span>& spans)
    : spans_(spans),
      listed_(spans.size(), true),
      leaves_(std::bit_ceil(std::max<std::size_t>(spans.size(), 1))),
      nodes_(2 * leaves_) {
  for (std::size_t i = 0; i < spans.size(); ++i) {
    nodes_[leaves_ + i] = Bounds{spans[i].start, spans[i].start, spans[i].end};
  }
  // Runs downwards so that both children are final before their parent is computed.
  for (std::size_t k = leaves_ - 1; k >= kRoot; --k) {
    const Bounds& l = nodes_[2 * k];
    const Bounds& r = nodes_[2 * k + 1];
    nodes_[k] = Bounds{std::min(l.min_start, r.min_start), std::max(l.max_start, r.max_start),
                       std::max(l.max_end, r.max_end)};
  }
}

void SpanTree::set_leaf(std::size_t i, const Bounds& bounds) {
  std::size_t k = leaves_ + i;
  nodes_[k] = bounds;
  for (k /= 2; k >= kRoot; k /= 2) {
    const Bounds& l = nodes_[2 * k];
    const Bounds& r = nodes_[2 * k + 1];
    nodes_[k] = Bounds{std::min(l.min_start, r.min_start), std::max(l.max_start, r.max_start),
                       std::max(l.max_end, r.max_end)};
  }
}

void SpanTree::refresh(std::size_t i) {
  // Without this test, refreshing a removed span would bring it back into the answers.
  if (!listed_[i]) return;
  set_leaf(i, Bounds{spans_[i].start, spans_[i].start, spans_[i].end});
}

void SpanTree::remove(std::size_t i) {
  listed_[i] = false;
  // Empty bounds fail the first test of either query for every range, so neither needs to read
  // `listed_`.
  set_leaf(i, Bounds{});
}

bool SpanTree::any_overlapping(std::uint64_t a, std::uint64_t b, std::size_t skip,
                               bool (*counts)(Kind)) const {
  return any_overlapping_under(kRoot, 0, leaves_, a, b, skip, counts);
}

bool SpanTree::any_overlapping_under(std::size_t node, std::size_t first, std::size_t count,
                                     std::uint64_t a, std::uint64_t b, std::size_t skip,
                                     bool (*counts)(Kind)) const {
  const Bounds& bounds = nodes_[node];
  // On a leaf this is the exact overlap test; on an inner node the bounds may come from different
  // spans, so passing only means looking further down.
  if (bounds.min_start >= b || bounds.max_end <= a) return false;
  if (count == 1) return first != skip && counts(spans_[first].kind);
  const std::size_t half = count / 2;
  return any_overlapping_under(2 * node, first, half, a, b, skip, counts) ||
         any_overlapping_under(2 * node + 1, first + half, half, a, b, skip, counts);
}

std::vector<std::size_t> SpanTree::starting_in(std::uint64_t lo, std::uint64_t hi) const {
  std::vector<std::size_t> out;
  starting_in_under(kRoot, 0, leaves_, lo, hi, out);
  return out;
}

void SpanTree::starting_in_under(std::size_t node, std::size_t first, std::size_t count,
                                 std::uint64_t lo, std::uint64_t hi,
                                 std::vector<std::size_t>& out) const {
  const Bounds& bounds = nodes_[node];
  // Starts 2 and 9 under one node pass for [4, 6), yet both leaves then fail. Visiting left before
  // right keeps the indices ascending.
  if (bounds.min_start >= hi || bounds.max_start < lo) return;
  if (count == 1) {
    out.push_back(first);
    return;
  }
  const std::size_t half = count / 2;
  starting_in_under(2 * node, first, half, lo, hi, out);
  starting_in_under(2 * node + 1, first + half, half, lo, hi, out);
}

}  // namespace kovra::resolution
