/*
 * Looks up, lists and chains a character map held as runs, where a run covers the copy positions
 * from its own start up to the next run's start, or up to the map's size for the last one.
 */
#include "engine/char_map.h"

#include <algorithm>

namespace kovra {

std::uint64_t CharMap::operator[](std::uint64_t k) const {
  // The first run starts at copy index 0, so for k < size() there is always a run before the one
  // found here. With runs {0, 0} and {3, 5}, k = 4 gives 5 + (4 - 3) = 6.
  const auto after = std::upper_bound(runs_.begin(), runs_.end(), k,
                                      [](std::uint64_t pos, const Run& r) { return pos < r.from; });
  const Run& run = *std::prev(after);
  return run.to + (k - run.from);
}

std::vector<std::uint64_t> CharMap::breaks() const {
  std::vector<std::uint64_t> out;
  for (std::size_t r = 1; r < runs_.size(); ++r) out.push_back(runs_[r].from);
  return out;
}

CharMap CharMap::then(const CharMap& next) const {
  CharMap out;
  std::size_t n = 0;  // the run of `next` that holds the current value (values only grow)
  for (std::size_t r = 0; r < runs_.size(); ++r) {
    const std::uint64_t end = r + 1 < runs_.size() ? runs_[r + 1].from : size_;
    std::uint64_t value = runs_[r].to;         // the first value of the run
    std::uint64_t left = end - runs_[r].from;  // values still to map
    // One run can cross several runs of `next`: values 2, 3, 4 over next runs {0, 0} and {3, 10}
    // give 2, then 10, 11.
    while (left > 0) {
      while (n + 1 < next.runs_.size() && next.runs_[n + 1].from <= value) ++n;
      const Run& nr = next.runs_[n];
      const std::uint64_t nr_end = n + 1 < next.runs_.size() ? next.runs_[n + 1].from : next.size_;
      // A value at or past next.size() would make this subtraction wrap around.
      const std::uint64_t take = std::min(left, nr_end - value);
      out.push_run(nr.to + (value - nr.from), take);
      value += take;
      left -= take;
    }
  }
  return out;
}

std::vector<std::uint64_t> CharMap::entries() const {
  std::vector<std::uint64_t> out;
  out.reserve(size_);
  for (std::size_t r = 0; r < runs_.size(); ++r) {
    const std::uint64_t end = r + 1 < runs_.size() ? runs_[r + 1].from : size_;
    for (std::uint64_t k = runs_[r].from; k < end; ++k)
      out.push_back(runs_[r].to + (k - runs_[r].from));
  }
  return out;
}

}  // namespace kovra
