/*
 * Builds byte chains from sets and strings and combines them for repetition and alternation. Where
 * the exact structure would be lost or grow, steps are merged into one by `collapsed`, which
 * forgets the order of the bytes but keeps their union and total length. Lengths are added and
 * multiplied with saturation, so an unbounded step stays unbounded through every combination
 * instead of wrapping to a small number.
 */
#include "text/byte_chain.h"

#include <algorithm>
#include <limits>

namespace kovra::byte_chain {
namespace {

std::uint32_t add_sat(std::uint32_t a, std::uint32_t b) {
  // Compared by subtraction, since `a + b` could wrap; unbounded plus 0 stays unbounded.
  return a > ByteStep::kUnbounded - b ? ByteStep::kUnbounded : a + b;
}

std::uint32_t mul_sat(std::uint32_t a, std::size_t n) {
  // Zero goes first: an unbounded step repeated 0 times has length 0, and `a` is a divisor below.
  if (a == 0 || n == 0) return 0;
  if (a == ByteStep::kUnbounded || n >= ByteStep::kUnbounded / a) return ByteStep::kUnbounded;
  return static_cast<std::uint32_t>(a * n);
}

}  // namespace

std::bitset<256> non_ascii() {
  std::bitset<256> out;
  for (std::size_t b = 0x80; b < 0x100; ++b) out.set(b);
  return out;
}

std::bitset<256> any() { return std::bitset<256>().set(); }

ByteChain single(const std::bitset<256>& bytes, std::uint32_t min, std::uint32_t max) {
  return {ByteStep{bytes, min, max}};
}

ByteChain one_char(const std::bitset<256>& bytes, bool multibyte) {
  return {ByteStep{bytes, 1, multibyte ? 4u : 1u, true, true}};
}

ByteChain of_strings(const std::vector<std::string>& strings) {
  if (strings.empty()) return {};
  std::size_t shortest = SIZE_MAX;
  std::size_t longest = 0;
  for (const std::string& s : strings) {
    shortest = std::min(shortest, s.size());
    longest = std::max(longest, s.size());
  }
  ByteChain out(shortest);
  // For "ab" and "abcd" the chain is a, b, then zero to two bytes from {c, d}.
  ByteStep rest{{}, 0, static_cast<std::uint32_t>(longest - shortest)};
  for (const std::string& s : strings) {
    for (std::size_t i = 0; i < s.size(); ++i) {
      (i < shortest ? out[i].bytes : rest.bytes).set(static_cast<unsigned char>(s[i]));
    }
  }
  if (longest > shortest) out.push_back(rest);
  return out;
}

ByteStep collapsed(const ByteChain& chain) {
  // `whole_chars` starts true for a chain with steps and survives only if each step has it; an
  // empty chain gets false.
  ByteStep out{{}, 0, 0, false, !chain.empty()};
  for (const ByteStep& s : chain) {
    out.whole_chars = out.whole_chars && s.whole_chars;
    out.bytes |= s.bytes;
    out.min = add_sat(out.min, s.min);
    out.max = add_sat(out.max, s.max);
  }
  return out;
}

ByteChain repeated(const ByteChain& chain, std::size_t min, std::size_t max) {
  if (chain.empty()) return {};
  const auto scaled = [](const ByteStep& one, std::size_t least, std::size_t most) {
    // A step that is at most 0 bytes long stays so even when repeated without limit.
    const std::uint32_t top =
        most == SIZE_MAX && one.max != 0 ? ByteStep::kUnbounded : mul_sat(one.max, most);
    return ByteStep{one.bytes, mul_sat(one.min, least), top, false, one.whole_chars};
  };
  // Exactly one repetition returns the step itself, which keeps its `one_char`; `scaled` clears
  // that flag. A step of 2 to 3 bytes repeated 2 to 4 times becomes 4 to 12 bytes.
  if (chain.size() == 1)
    return {min == 1 && max == 1 ? chain.front() : scaled(chain.front(), min, max)};
  // With no repetition required, no step of the chain may be demanded, so all of it becomes one
  // step that can be empty.
  if (min == 0) return {scaled(collapsed(chain), 0, max)};
  // The first repetition step by step, the others as one step.
  ByteChain out = chain;
  // Two steps totalling 8 bytes, repeated 2 to 5 times, stay as they are and gain a step of 8 to
  // 32 bytes. SIZE_MAX is not lowered, because `scaled` recognises no limit by that exact value.
  if (max > 1) out.push_back(scaled(collapsed(chain), min - 1, max == SIZE_MAX ? max : max - 1));
  return out;
}

ByteChain either(const ByteChain& a, const ByteChain& b) {
  if (a.size() == b.size()) {
    ByteChain out = a;
    for (std::size_t i = 0; i < a.size(); ++i) {
      // Each step widens to cover both sides, while a flag holds only if both sides have it.
      out[i].bytes |= b[i].bytes;
      out[i].min = std::min(a[i].min, b[i].min);
      out[i].max = std::max(a[i].max, b[i].max);
      out[i].one_char = a[i].one_char && b[i].one_char;
      out[i].whole_chars = a[i].whole_chars && b[i].whole_chars;
    }
    return out;
  }
  const ByteStep x = collapsed(a);
  const ByteStep y = collapsed(b);
  return {ByteStep{x.bytes | y.bytes, std::min(x.min, y.min), std::max(x.max, y.max), false,
                   x.whole_chars && y.whole_chars}};
}

std::uint32_t weight(const ByteChain& chain) {
  std::uint32_t w = 0;
  for (const ByteStep& s : chain) {
    // A step that accepts any byte rules nothing out, so its length is not counted.
    if (!s.bytes.all()) w = add_sat(w, s.min);
  }
  return w;
}

std::uint32_t weight(const ByteChains& chains) {
  if (chains.empty()) return 0;
  std::uint32_t w = std::numeric_limits<std::uint32_t>::max();
  // A match need hold only one chain of the set, so the weakest one decides.
  for (const ByteChain& c : chains) w = std::min(w, weight(c));
  return w;
}

}  // namespace kovra::byte_chain
