// Byte chains: what a piece of a pattern matches, described byte by byte as a row of steps, each
// step a run of consecutive bytes from one byte set. `[A-Z]{2}[0-9]{6}` is the chain
// ([A-Z] ×2)([0-9] ×6); `\d+` is (0-9 and every non-ASCII byte, ×1 to unbounded), since a digit
// outside ASCII is two to four bytes of that range. A chain over-approximates: every string the
// piece matches fits it, not every string that fits is matched.
//
// The literal analysis (regex_literals.h) names chains that every match of a pattern holds; the
// literal filter (literal_filter.h) then tells from the byte pairs and runs of a text that no run
// of its bytes fits one, so that the pattern is not run. Plain values; no state.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kovra {

struct ByteStep {
  static constexpr std::uint32_t kUnbounded = UINT32_MAX;
  std::bitset<256> bytes;
  std::uint32_t min = 1;  // bytes of the run, at least
  std::uint32_t max = 1;  // and at most (kUnbounded: no limit)
  // The step is one character: where the text holds none of its bytes outside ASCII, one byte.
  bool one_char = false;
  // The step matches whole characters: it starts and ends between two.
  bool whole_chars = false;
};
using ByteChain = std::vector<ByteStep>;
// Chains of which every match holds (a run of bytes that fits) at least one.
using ByteChains = std::vector<ByteChain>;

namespace byte_chain {

// The bytes a character may be made of outside ASCII: lead and continuation bytes.
std::bitset<256> non_ascii();
// Every byte.
std::bitset<256> any();

// One step of `min` to `max` bytes from `bytes`.
ByteChain single(const std::bitset<256>& bytes, std::uint32_t min, std::uint32_t max);
// One step of one character from `bytes`: one byte, or with `multibyte` up to four.
ByteChain one_char(const std::bitset<256>& bytes, bool multibyte);

// A chain every one of `strings` fits: byte i of the strings as step i up to the shortest
// length, the rest as one step of zero to the longest remainder. Empty for no strings or only
// empty ones.
ByteChain of_strings(const std::vector<std::string>& strings);

// The chain as one step: the union of its bytes, the sums of its lengths.
ByteStep collapsed(const ByteChain& chain);

// The chain of `min` to `max` repetitions (max may be SIZE_MAX) of a piece whose chain is
// `chain`: exact for a single step; else the chain itself for the first of at least one
// repetition, and the collapsed step for the others.
ByteChain repeated(const ByteChain& chain, std::size_t min, std::size_t max);

// A chain fitting every string either of two chains fits: step by step when both have as many
// steps, else one collapsed step.
ByteChain either(const ByteChain& a, const ByteChain& b);

// How much a text must hold to fit the chain: the bytes of its steps that are not any byte.
// 0 means the chain tells nothing.
std::uint32_t weight(const ByteChain& chain);
// The weight of the weakest chain of a set (0 for an empty set).
std::uint32_t weight(const ByteChains& chains);

}  // namespace byte_chain
}  // namespace kovra
