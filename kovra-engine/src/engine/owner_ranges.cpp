/*
 * Holds ownership as disjoint runs in a map sorted by start, so a lookup examines only the last
 * run starting at or before its character. Claiming a range first trims, splits or erases the runs
 * in its way, then inserts its own.
 */
#include "engine/owner_ranges.h"

#include <iterator>

namespace kovra {

void OwnerRanges::assign(std::uint64_t a, std::uint64_t b, std::size_t owner) {
  if (a >= b) return;
  auto it = runs_.lower_bound(a);
  if (it != runs_.begin()) {
    // A run from before `a` keeps its part before `a`, and its part after `b` if it reaches there.
    Run& before = std::prev(it)->second;
    // The tail is saved before the cut below: claiming [3, 6) inside [0, 10) leaves [0, 3) and [6,
    // 10).
    if (before.end > b) runs_.emplace_hint(it, b, Run{before.end, before.owner});
    if (before.end > a) before.end = a;
  }
  while (it != runs_.end() && it->first < b) {
    if (it->second.end > b) {
      const Run rest = it->second;
      it = runs_.erase(it);
      runs_.emplace_hint(it, b, rest);
      break;
    }
    it = runs_.erase(it);
  }
  runs_.emplace(a, Run{b, owner});
}

std::size_t OwnerRanges::at(std::uint64_t p) const {
  auto it = runs_.upper_bound(p);
  if (it == runs_.begin()) return kNone;
  --it;
  return it->second.end > p ? it->second.owner : kNone;
}

bool OwnerRanges::owned_in(std::uint64_t a, std::uint64_t b, std::size_t except) const {
  bool found = false;
  for_each_in(a, b, [&](std::uint64_t, std::uint64_t, std::size_t owner) {
    found = owner != except;
    return !found;
  });
  return found;
}

}  // namespace kovra
