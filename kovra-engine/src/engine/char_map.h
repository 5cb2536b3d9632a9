// The map from the characters of a copy of a text (the reflowed text) to the characters of the
// text it was made from. The map is strictly increasing and mostly moves in steps of one (a copy
// drops or joins a few characters here and there), so it is kept as its runs of consecutive
// characters: a few bytes per change instead of eight bytes per character of a long text.
//
// A value type: freely copied, safe to read from several threads.
#pragma once

#include <cstdint>
#include <vector>

namespace kovra {

class CharMap {
 public:
  // Appends the input index of the copy's next character; it must exceed the last one appended.
  void push(std::uint64_t input) { push_run(input, 1); }
  // Appends the input indices input, input + 1, …, input + length - 1 (inline: the reflow
  // pushes every character of a long text).
  void push_run(std::uint64_t input, std::uint64_t length) {
    if (length == 0) return;
    const bool continues = !runs_.empty() && runs_.back().to + (size_ - runs_.back().from) == input;
    if (!continues) runs_.push_back(Run{size_, input});
    size_ += length;
  }

  // Number of characters of the copy.
  std::uint64_t size() const { return size_; }
  // The input index of the copy's character `k`; requires k < size(). Logarithmic in the number
  // of changes.
  std::uint64_t operator[](std::uint64_t k) const;
  // The copy positions k >= 1 where the map does not step by one (where the copy dropped or
  // joined something), in increasing order.
  std::vector<std::uint64_t> breaks() const;
  // The map followed by `next`, which maps this map's input to a text further back: entry k of
  // the answer is next[(*this)[k]]. Every value of this map must be below next.size().
  CharMap then(const CharMap& next) const;
  // Every entry in order (for tests and small maps).
  std::vector<std::uint64_t> entries() const;

 private:
  struct Run {
    std::uint64_t from;  // copy index of the run's first character
    std::uint64_t to;    // its input index
  };
  std::vector<Run> runs_;
  std::uint64_t size_ = 0;
};

}  // namespace kovra
