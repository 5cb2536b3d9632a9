// The work budget of a bounded search (`Regex::for_each_bounded`): how much one pattern may spend
// on one subject before its remaining matches are given up. Work is counted, never timed, so the
// same pattern on the same text stops at the same place on every machine.
//
// A unit is about one nanosecond of search on an ordinary desktop core. What a search charges:
//   - every call into a back end: kCallUnits;
//   - RE2: kByteUnits for every byte of the window handed to it, once for the search and once for
//     the check that the window's answer stands; when RE2's DFA gives up and its NFA runs instead,
//     the window's bytes times the program's instruction count (times kNfaUnitsPerStep); when the
//     DFA has to flush its state cache, the flushed states times the instruction count;
//   - PCRE2: a unit for every byte from the search's start to the end of what it found (or of the
//   subject),
//     and kCalloutUnits for every pattern item it tried (counted by callouts, backtracking
//     included); an engine limit (match limit, JIT stack) ends the search like an empty budget.
//
// A plain value, owned by the caller for one search; not shared between threads.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kovra {

class RegexBudget {
 public:
  // Units every bounded search may spend, whatever the subject's size.
  static constexpr std::uint64_t kBaseUnits = std::uint64_t{1} << 22;
  // Units per byte of subject on top of the base.
  static constexpr std::uint64_t kUnitsPerByte = 96;

  // Charges of the back ends (see above).
  static constexpr std::uint64_t kCallUnits = 512;
  static constexpr std::uint64_t kByteUnits = 4;
  static constexpr std::uint64_t kNfaUnitsPerStep = 48;
  static constexpr std::uint64_t kStateUnits = 2048;
  static constexpr std::uint64_t kCalloutUnits = 24;

  // The standard budget for searching a subject of `bytes` bytes with one pattern.
  static RegexBudget for_subject(std::size_t bytes) {
    return RegexBudget(kBaseUnits + kUnitsPerByte * static_cast<std::uint64_t>(bytes));
  }

  explicit RegexBudget(std::uint64_t limit) : limit_(limit) {}

  // Records `units` of work; answers false once more than the limit has been spent.
  bool charge(std::uint64_t units) {
    spent_ = units > kNever - spent_ ? kNever : spent_ + units;
    return spent_ <= limit_;
  }
  bool exhausted() const { return spent_ > limit_; }
  // What may still be spent (0 once exhausted).
  std::uint64_t remaining() const { return spent_ >= limit_ ? 0 : limit_ - spent_; }
  std::uint64_t spent() const { return spent_; }
  std::uint64_t limit() const { return limit_; }

 private:
  static constexpr std::uint64_t kNever = ~std::uint64_t{0};
  std::uint64_t limit_;
  std::uint64_t spent_ = 0;
};

}  // namespace kovra
