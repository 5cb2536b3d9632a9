#include "text/literal_filter.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <functional>

#include "text/scan_set.h"

namespace kovra {
namespace {

// Triples are hashed into a table of four to eight bits per text byte (the power of two at or
// below eight bits a byte, between 2^12 and 2^24 bits), so that it stays sparse enough to say no
// often: a text holds far fewer distinct triples than bytes. Rounding up instead doubled the
// table (and the pages it touches) for a text just over a power of two.
constexpr unsigned kMinTripleBits = 12;
constexpr unsigned kMaxTripleBits = 24;

// Chains are followed byte by byte for this many bytes of one step; beyond, a step counts as
// any number of further bytes of its set.
constexpr std::uint32_t kExactBytes = 64;
// Runs shorter than this occur in almost any text of some size: not worth measuring.
constexpr std::uint32_t kShortestMeasuredRun = 6;
// A chain is matched around the places of one of its steps whose bytes make at most one in this
// many bytes of the text (or a few, in any text).
constexpr std::size_t kMostAnchorShare = 16;
constexpr std::size_t kFewAnchors = 64;
// An anchor of this many bytes or fewer (that occur) is found by memchr, byte by byte.
constexpr std::size_t kFewBytes = 4;
// The work (bytes read, places set down or compared) of the matching for one chain: as much as
// the text has bytes, and at least this. Beyond it, or beyond Places::kRoom places at one step,
// the matching gives up (the chain may occur): it never costs much more than one search.
constexpr std::size_t kLeastWork = std::size_t{1} << 16;
// Three steps of one byte each are looked up as triples while they make at most this many.
constexpr std::size_t kMostTriplesLookedUp = 4096;

std::vector<unsigned char> members(const std::bitset<256>& bytes) {
  std::vector<unsigned char> out;
  for (std::size_t b = 0; b < 256; ++b) {
    if (bytes.test(b)) out.push_back(static_cast<unsigned char>(b));
  }
  return out;
}

std::atomic<std::uint64_t> g_next_id{1};
thread_local const LiteralFilter* t_current = nullptr;

bool get_bit(const std::vector<std::uint64_t>& bits, std::uint32_t i) {
  return (bits[i >> 6] >> (i & 63)) & 1;
}

std::uint32_t triple_slot(std::uint32_t triple, unsigned bits) {
  return (triple * 0x9E3779B1u) >> (32 - bits);
}

}  // namespace

LiteralFilter::LiteralFilter(std::string_view text)
    : text_(text), id_(g_next_id.fetch_add(1, std::memory_order_relaxed)) {
  const std::size_t wanted = std::bit_floor(std::max<std::size_t>(text.size(), 1) * 8);
  triple_bits_ = std::clamp<unsigned>(static_cast<unsigned>(std::countr_zero(wanted)),
                                      kMinTripleBits, kMaxTripleBits);
  pairs_.assign((1u << 16) / 64, 0);
  triples_.assign((std::size_t{1} << triple_bits_) / 64, 0);
  const auto at = [&](std::size_t i) { return std::uint32_t{static_cast<unsigned char>(text[i])}; };
  if (text.empty()) return;
  std::size_t* counts = counts_.data();
  // The last three bytes roll through one word; the loop only sets the pair's and the triple's
  // bits. The bytes that occur are the first one and every second byte of a pair, read from the
  // pair table afterwards.
  std::uint64_t* pairs = pairs_.data();
  std::uint64_t* triples = triples_.data();
  const unsigned triple_bits = triple_bits_;
  std::uint32_t last = at(0);
  ++counts[last];
  if (text.size() >= 2) {
    ++counts[at(1)];
    last = (last << 8) | at(1);
    pairs[last >> 6] |= std::uint64_t{1} << (last & 63);
  }
  for (std::size_t i = 2; i < text.size(); ++i) {
    ++counts[at(i)];
    last = ((last << 8) | at(i)) & 0xFFFFFF;
    const std::uint32_t pair = last & 0xFFFF;
    pairs[pair >> 6] |= std::uint64_t{1} << (pair & 63);
    const std::uint32_t slot = triple_slot(last, triple_bits);
    triples[slot >> 6] |= std::uint64_t{1} << (slot & 63);
  }
  bytes_[at(0) >> 6] |= std::uint64_t{1} << (at(0) & 63);
  for (std::size_t a = 0; a < 256; ++a) {
    for (std::size_t w = 0; w < 4; ++w) bytes_[w] |= pairs_[a * 4 + w];
  }
}

bool LiteralFilter::has_triple(unsigned char a, unsigned char b, unsigned char c) const {
  const std::uint32_t triple = (std::uint32_t{a} << 16) | (std::uint32_t{b} << 8) | c;
  return get_bit(triples_, triple_slot(triple, triple_bits_));
}

bool LiteralFilter::may_contain(std::string_view literal) const {
  if (literal.size() > text_.size()) return false;
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(literal[i]); };
  for (std::size_t i = 0; i < literal.size(); ++i) {
    if (!((bytes_[at(i) >> 6] >> (at(i) & 63)) & 1)) return false;
    if (i >= 1 && !get_bit(pairs_, (std::uint32_t{at(i - 1)} << 8) | at(i))) return false;
    if (i >= 2 && !has_triple(at(i - 2), at(i - 1), at(i))) return false;
  }
  return true;
}

std::bitset<256> LiteralFilter::followers(const std::bitset<256>& from) const {
  std::array<std::uint64_t, 4> row{};
  for (std::size_t a = 0; a < 256; ++a) {
    if (!from[a]) continue;
    for (std::size_t w = 0; w < 4; ++w) row[w] |= pairs_[a * 4 + w];
  }
  std::bitset<256> out;
  for (std::size_t w = 4; w-- > 0;) out = (out << 64) | std::bitset<256>(row[w]);
  return out;
}

bool LiteralFilter::has_run(const std::bitset<256>& bytes, std::size_t length) const {
  if (length == 0) return true;
  const std::lock_guard lock(runs_mutex_);
  auto known =
      std::find_if(runs_.begin(), runs_.end(), [&](const Run& r) { return r.bytes == bytes; });
  if (known == runs_.end()) known = runs_.insert(runs_.end(), Run{bytes, 0, SIZE_MAX});
  if (known->at_least >= length) return true;
  if (known->below <= length) return false;
  std::array<bool, 256> in{};
  for (std::size_t b = 0; b < 256; ++b) in[b] = bytes.test(b);
  const auto at = [&](std::size_t i) { return in[static_cast<unsigned char>(text_[i])]; };
  // A run of `length` bytes covers a byte at every `length`-th place: only those are read,
  // and the run around one that is in the set. No run that long lies before `probe`.
  std::size_t probe = length - 1;
  while (probe < text_.size()) {
    if (!at(probe)) {
      probe += length;
      continue;
    }
    std::size_t begin = probe;
    while (begin > 0 && at(begin - 1)) --begin;
    std::size_t end = probe + 1;
    while (end < text_.size() && end - begin < length && at(end)) ++end;
    if (end - begin >= length) {
      known->at_least = length;
      return true;
    }
    probe = end + length;
  }
  known->below = length;
  return false;
}

bool LiteralFilter::may_hold(const ByteChain& chain) const {
  std::bitset<256> present;
  for (std::size_t b = 0; b < 256; ++b) {
    if ((bytes_[b >> 6] >> (b & 63)) & 1) present.set(b);
  }
  // Followed through the byte pairs of the text: the bytes a run fitting the steps so far may
  // end with, or anywhere while no byte is needed yet.
  bool anywhere = true;
  std::bitset<256> last;
  for (const ByteStep& step : chain) {
    const std::bitset<256> allowed = step.bytes & present;
    std::uint32_t n = 0;
    for (; n < step.min && n < kExactBytes; ++n) {
      last = anywhere ? allowed : followers(last) & allowed;
      anywhere = false;
      if (last.none()) return false;
    }
    if (anywhere) continue;  // a step that may be empty at the start
    // Further bytes of the step, up to its most (or any number, past the bytes followed one by
    // one): every byte they may end with.
    const std::uint32_t more = n < step.min || step.max == ByteStep::kUnbounded
                                   ? ByteStep::kUnbounded
                                   : step.max - step.min;
    for (std::uint32_t k = 0; k < more; ++k) {
      const std::bitset<256> grown = last | (followers(last) & allowed);
      if (grown == last) break;
      last = grown;
    }
  }
  // Triples: three steps of exactly one byte each, one after the other, need a triple of their
  // bytes that occurs.
  const std::bitset<256> ascii_present = present & ~byte_chain::non_ascii();
  for (std::size_t i = 0; i + 2 < chain.size(); ++i) {
    const auto one_byte = [&](std::size_t k) {
      const ByteStep& s = chain[k];
      return (s.min == 1 && s.max == 1) ||
             (s.one_char && (s.bytes & present & ~ascii_present).none());
    };
    if (!one_byte(i) || !one_byte(i + 1) || !one_byte(i + 2)) continue;
    const std::vector<unsigned char> a = members(chain[i].bytes & present);
    const std::vector<unsigned char> b = members(chain[i + 1].bytes & present);
    const std::vector<unsigned char> c = members(chain[i + 2].bytes & present);
    if (a.size() * b.size() * c.size() > kMostTriplesLookedUp) continue;
    bool found = false;
    for (std::size_t x = 0; x < a.size() && !found; ++x) {
      for (std::size_t y = 0; y < b.size() && !found; ++y) {
        for (std::size_t z = 0; z < c.size() && !found; ++z) found = has_triple(a[x], b[y], c[z]);
      }
    }
    if (!found) return false;
  }
  // Runs: a long step, and each row of steps that cannot be empty, need a run of bytes of their
  // sets at least as long as their least bytes.
  std::bitset<256> row;
  std::size_t row_bytes = 0;
  std::size_t row_steps = 0;
  const auto row_fits = [&] {
    return row_steps < 2 || row_bytes < kShortestMeasuredRun || row.all() ||
           has_run(row, row_bytes);
  };
  for (const ByteStep& step : chain) {
    if (step.min >= kShortestMeasuredRun && !step.bytes.all() && !has_run(step.bytes, step.min)) {
      return false;
    }
    if (step.min == 0) {
      if (!row_fits()) return false;
      row.reset();
      row_bytes = 0;
      row_steps = 0;
      continue;
    }
    row |= step.bytes;
    row_bytes += step.min;
    ++row_steps;
  }
  return row_fits();
}

bool LiteralFilter::occurs(const ByteChain& chain) const {
  std::size_t needed_steps = 0;
  for (const ByteStep& step : chain) needed_steps += step.min > 0 ? 1 : 0;
  if (needed_steps < 2) return true;  // the runs above said what can be said
  // The anchor: the step that cannot be empty whose places cost least to find and to match
  // from. Finding them reads every `min`-th byte, or runs memchr for each of a few bytes;
  // matching costs some hundred instructions a place.
  std::size_t anchor = chain.size();
  std::size_t cheapest = SIZE_MAX;
  for (std::size_t i = 0; i < chain.size(); ++i) {
    const ByteStep& step = chain[i];
    if (step.min == 0) continue;
    std::size_t n = 0;
    std::size_t kinds = 0;
    for (std::size_t b = 0; b < 256; ++b) {
      if (!step.bytes[b] || counts_[b] == 0) continue;
      n += counts_[b];
      ++kinds;
    }
    if (n / step.min > std::max(text_.size() / kMostAnchorShare, kFewAnchors)) continue;
    const std::size_t finding = kinds <= kFewBytes && step.min == 1
                                    ? text_.size() / 16 * kinds + n * 20
                                    : text_.size() / step.min * 3;
    const std::size_t cost = finding + n / step.min * 100;
    if (cost < cheapest) {
      cheapest = cost;
      anchor = i;
    }
  }
  if (anchor == chain.size()) return true;
  const ByteStep& a = chain[anchor];
  std::array<bool, 256> in{};
  // The anchor's bytes that occur in the text, while they are few, with where each occurs next.
  std::array<unsigned char, kFewBytes> few{};
  std::array<std::size_t, kFewBytes> next_of{};
  next_of.fill(SIZE_MAX);  // not looked for yet
  std::size_t few_count = 0;
  for (std::size_t b = 0; b < 256; ++b) {
    in[b] = a.bytes[b];
    if (!in[b] || counts_[b] == 0) continue;
    if (few_count <= kFewBytes) ++few_count;
    if (few_count <= kFewBytes) few[few_count - 1] = static_cast<unsigned char>(b);
  }
  const bool by_memchr = a.min == 1 && few_count <= kFewBytes;
  // The first place at or after `from` that holds one of the few bytes, or the text's end.
  const auto next_few = [&](std::size_t from) {
    std::size_t first = text_.size();
    for (std::size_t k = 0; k < few_count; ++k) {
      if (next_of[k] < from || next_of[k] == SIZE_MAX) {
        const void* at = std::memchr(text_.data() + from, few[k], text_.size() - from);
        next_of[k] = at == nullptr
                         ? text_.size()
                         : static_cast<std::size_t>(static_cast<const char*>(at) - text_.data());
      }
      first = std::min(first, next_of[k]);
    }
    return first;
  };
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text_[i]); };
  const auto at = [&](std::size_t i) { return in[byte(i)]; };
  const auto apart = [&](std::size_t i) -> const ByteStep* {
    return i < chain.size() && chain[i].min > 0 && (chain[i].bytes & a.bytes).none() ? &chain[i]
                                                                                     : nullptr;
  };
  const ByteStep* next_apart = apart(anchor + 1);
  const ByteStep* previous_apart = anchor > 0 ? apart(anchor - 1) : nullptr;
  // Runs of the anchor's bytes at least its least bytes long, found as in has_run: by reading
  // every such many bytes (or by memchr for a single byte).
  const std::size_t stride = a.min;
  Places places;
  Places other;
  std::size_t budget = std::max(kLeastWork, text_.size());
  std::size_t probe = stride - 1;
  while (probe < text_.size()) {
    if (!at(probe)) {
      probe = by_memchr ? next_few(probe) : probe + stride;
      continue;
    }
    std::size_t p = probe;
    while (p > 0 && at(p - 1)) --p;
    std::size_t e = probe + 1;
    while (e < text_.size() && at(e)) ++e;
    // The run [p, e) of the anchor's bytes: the anchor's step may end anywhere from its least
    // bytes in, and start anywhere up to its least bytes before the end.
    // A neighbouring step that cannot be empty and shares no byte with the anchor's starts
    // right after the run (or ends right before it), and its byte there must fit.
    const bool ends_at_run = next_apart && (e == text_.size() || !next_apart->bytes[byte(e)]);
    const bool starts_at_run = previous_apart && (p == 0 || !previous_apart->bytes[byte(p - 1)]);
    if (e - p >= a.min && !ends_at_run && !starts_at_run) {
      if (e - p - a.min >= Places::kRoom || budget < 2 * (e - p)) return true;
      budget -= 2 * (e - p);
      places.count = 0;
      for (std::size_t q = next_apart ? e : p + a.min; q <= e; ++q) places.add(q);
      const std::optional<bool> after =
          follow(chain, anchor + 1, chain.size(), places, other, true, budget);
      if (!after) return true;
      if (*after) {
        places.count = 0;
        for (std::size_t q = p; q + a.min <= (previous_apart ? p + a.min : e); ++q) places.add(q);
        const std::optional<bool> before = follow(chain, 0, anchor, places, other, false, budget);
        if (!before || *before) return true;
      }
    }
    probe = e + stride;
  }
  return false;
}

std::optional<bool> LiteralFilter::follow(const ByteChain& chain, std::size_t first,
                                          std::size_t last, Places& from, Places& spare,
                                          bool forward, std::size_t& budget) const {
  // A match starts and ends between characters: no place inside one is kept.
  const auto between = [&](std::size_t place) {
    return place == text_.size() || (static_cast<unsigned char>(text_[place]) & 0xC0) != 0x80;
  };
  Places* places = &from;
  Places* next = &spare;
  for (std::size_t k = 0; k < last - first; ++k) {
    const ByteStep& step = chain[forward ? first + k : last - 1 - k];
    next->count = 0;
    for (std::size_t i = 0; i < places->count; ++i) {
      const std::size_t place = places->at[i];
      if (budget < next->count + 1) return std::nullopt;
      budget -= next->count + 1;
      if (step.min == 0 && !next->add(place)) return std::nullopt;
      // Bytes of the step read from `place` on (or before it, going backwards).
      std::size_t read = 0;
      while (read < step.max) {
        if (forward ? place + read >= text_.size() : place < read + 1) break;
        const std::size_t at = forward ? place + read : place - read - 1;
        if (!step.bytes[static_cast<unsigned char>(text_[at])]) break;
        ++read;
        if (budget == 0) return std::nullopt;
        --budget;
        const std::size_t reached = forward ? place + read : place - read;
        if (read < step.min || (step.whole_chars && !between(reached))) continue;
        if (budget < next->count) return std::nullopt;
        budget -= next->count;
        if (!next->add(reached)) return std::nullopt;
      }
    }
    if (next->count == 0) return false;
    std::swap(places, next);
  }
  return true;
}

bool LiteralFilter::scan_may_match(std::size_t member) const {
  std::call_once(scanned_, [this] { scan_ = ScanSet::run(text_); });
  return scan_ == nullptr || member >= scan_->size() || (*scan_)[member];
}

bool LiteralFilter::covers(std::string_view subject) const {
  if (subject.data() == nullptr || text_.data() == nullptr) return false;
  const std::less_equal<const char*> le;
  return le(text_.data(), subject.data()) &&
         le(subject.data() + subject.size(), text_.data() + text_.size());
}

const LiteralFilter* current_literal_filter() { return t_current; }

ScopedLiteralFilter::ScopedLiteralFilter(const LiteralFilter& filter) : previous_(t_current) {
  t_current = &filter;
}

ScopedLiteralFilter::~ScopedLiteralFilter() { t_current = previous_; }

}  // namespace kovra
