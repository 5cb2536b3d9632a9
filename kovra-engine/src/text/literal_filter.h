// A filter over one text that answers "can this byte string occur in the text?" from tables of
// the bytes, byte pairs and byte triples that occur in it: no for a string with a byte, pair or
// triple that never occurs (certain), maybe otherwise. Built in one pass over the text, it lets a
// search skip a pattern whose required literals (regex_literals.h) cannot occur, so that the
// passes of a detection share one scan of the text instead of each running its patterns over
// all of it. The same pass counts each byte value, so that the byte chains a pattern needs
// (byte_chain.h) can be followed through the pairs and triples, measured against the runs of the
// text, and matched around the places where their rarest parts occur.
//
// While a `ScopedLiteralFilter` is alive, every `Regex` search on the same thread whose subject
// lies inside the filtered text consults the filter first (regex.h). The filter borrows the text;
// both must outlive the scope. A built filter is immutable and safe to share between threads;
// each thread installs it with its own scope.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "text/byte_chain.h"

namespace kovra {

class LiteralFilter {
 public:
  explicit LiteralFilter(std::string_view text);

  // False when `literal` certainly does not occur in the text.
  bool may_contain(std::string_view literal) const;
  // False when certainly no run of bytes of the text fits `chain` (byte_chain.h): its steps
  // cannot follow one another through byte pairs that occur, three steps of one byte each make
  // no triple that occurs, or a long step (or row of steps) needs a run of bytes of its sets
  // longer than any in the text. The longest runs are measured when first needed, once for each
  // byte set.
  bool may_hold(const ByteChain& chain) const;
  // False when the chain certainly matches nowhere in the text: it is matched, step by step,
  // forwards and backwards from each run of the bytes of one step, the one whose runs cost least
  // to find and follow (true when every step is too common, or the matching goes too far: it
  // costs about one search of the text at most). Meant for the one chain of a whole pattern,
  // once the cheaper tests above let it through.
  bool occurs(const ByteChain& chain) const;
  // True when `subject` is the text or a part of it (same memory).
  bool covers(std::string_view subject) const;
  // A number no other filter of this process has; answers may be remembered under it.
  std::uint64_t id() const { return id_; }
  // True when `text` is the whole filtered text (same memory).
  bool is_text(std::string_view text) const {
    return text.data() == text_.data() && text.size() == text_.size();
  }
  // False when member `member` of the scan set (scan_set.h) certainly does not match anywhere in
  // the text. The set runs over the text once, when this is first asked.
  bool scan_may_match(std::size_t member) const;

 private:
  bool has_triple(unsigned char a, unsigned char b, unsigned char c) const;
  // The bytes that follow some byte of `from` somewhere in the text.
  std::bitset<256> followers(const std::bitset<256>& from) const;
  // True when the text holds a run of at least `length` bytes, each in `bytes`.
  bool has_run(const std::bitset<256>& bytes, std::size_t length) const;
  // Whether some place is reached by matching steps [first, last) of `chain` from the places
  // `from`, forwards (the places are where the steps start) or backwards (where they end);
  // nothing when too many places or bytes were to be followed (`budget` counts the work down).
  // Both sets are used up.
  struct Places;
  std::optional<bool> follow(const ByteChain& chain, std::size_t first, std::size_t last,
                             Places& from, Places& spare, bool forward, std::size_t& budget) const;

  // A few places of the text, each once; `add` is false when there is no room for another.
  struct Places {
    static constexpr std::size_t kRoom = 64;
    std::array<std::size_t, kRoom> at{};
    std::size_t count = 0;
    bool add(std::size_t place) {
      for (std::size_t i = 0; i < count; ++i) {
        if (at[i] == place) return true;
      }
      if (count == kRoom) return false;
      at[count++] = place;
      return true;
    }
  };

  // What is known of the longest run of bytes of one set: at least `at_least` bytes, and
  // shorter than `below`.
  struct Run {
    std::bitset<256> bytes;
    std::size_t at_least = 0;
    std::size_t below = SIZE_MAX;
  };

  std::string_view text_;
  std::uint64_t id_;
  std::array<std::uint64_t, 4> bytes_{};  // one bit per byte value
  std::vector<std::uint64_t> pairs_;      // one bit per pair of byte values
  std::vector<std::uint64_t> triples_;    // hashed triples, 2^triple_bits_ bits
  unsigned triple_bits_ = 0;
  mutable std::once_flag scanned_;
  mutable std::shared_ptr<const std::vector<bool>> scan_;  // null: every member may match
  mutable std::mutex runs_mutex_;
  mutable std::vector<Run> runs_;
  std::array<std::size_t, 256> counts_{};  // of each byte value
};

// The filter the searches of this thread consult, or null.
const LiteralFilter* current_literal_filter();

// Installs a filter for the searches of the current thread until the scope ends (the previous
// one comes back then).
class ScopedLiteralFilter {
 public:
  explicit ScopedLiteralFilter(const LiteralFilter& filter);
  ~ScopedLiteralFilter();
  ScopedLiteralFilter(const ScopedLiteralFilter&) = delete;
  ScopedLiteralFilter& operator=(const ScopedLiteralFilter&) = delete;

 private:
  const LiteralFilter* previous_;
};

}  // namespace kovra
