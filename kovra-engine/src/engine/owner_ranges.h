// Which entry owns each character of a text, kept as the owned ranges rather than one slot per
// character: claiming leaves most characters of a long text unowned and the owned ones in runs,
// so a few dozen bytes per run replace four bytes per character.
//
// Answers exactly what a table with one owner per character would answer: `assign` overwrites
// the owner of every character in its range, whatever owned it before.
//
// A value type; reading from several threads is safe, writing is not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

namespace kovra {

class OwnerRanges {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // Characters [a, b) become owned by `owner`; an empty range changes nothing.
  void assign(std::uint64_t a, std::uint64_t b, std::size_t owner);

  // The owner of character `p`, or kNone.
  std::size_t at(std::uint64_t p) const;

  // Calls `visit(start, end, owner)` for each owned run that meets [a, b), clipped to it, left to
  // right; stops early when `visit` returns false. Neighbouring runs may have the same owner.
  template <class Visit>
  void for_each_in(std::uint64_t a, std::uint64_t b, Visit&& visit) const {
    if (a >= b) return;
    auto it = runs_.upper_bound(a);
    if (it != runs_.begin() && std::prev(it)->second.end > a) --it;
    for (; it != runs_.end() && it->first < b; ++it) {
      const std::uint64_t start = it->first > a ? it->first : a;
      const std::uint64_t end = it->second.end < b ? it->second.end : b;
      if (!visit(start, end, it->second.owner)) return;
    }
  }

  // True when some character of [a, b) has an owner other than `except` (kNone: any owner).
  bool owned_in(std::uint64_t a, std::uint64_t b, std::size_t except = kNone) const;

 private:
  struct Run {
    std::uint64_t end;
    std::size_t owner;
  };
  std::map<std::uint64_t, Run> runs_;  // by first character; the runs do not overlap
};

}  // namespace kovra
