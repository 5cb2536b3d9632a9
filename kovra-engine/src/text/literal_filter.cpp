#include "text/literal_filter.h"

#include <algorithm>
#include <atomic>
#include <bit>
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

std::atomic<std::uint64_t> g_next_id{1};
thread_local const LiteralFilter* t_current = nullptr;

void set_bit(std::vector<std::uint64_t>& bits, std::uint32_t i) {
  bits[i >> 6] |= std::uint64_t{1} << (i & 63);
}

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
  // The bytes are noted as flags and turned into bits once, outside the loop over the text.
  std::array<bool, 256> seen{};
  for (std::size_t i = 0; i < std::min<std::size_t>(text.size(), 2); ++i) seen[at(i)] = true;
  if (text.size() >= 2) set_bit(pairs_, (at(0) << 8) | at(1));
  for (std::size_t i = 2; i < text.size(); ++i) {
    const std::uint32_t triple = (at(i - 2) << 16) | (at(i - 1) << 8) | at(i);
    seen[at(i)] = true;
    set_bit(pairs_, triple & 0xFFFF);
    set_bit(triples_, triple_slot(triple, triple_bits_));
  }
  for (std::size_t b = 0; b < seen.size(); ++b) {
    if (seen[b]) bytes_[b >> 6] |= std::uint64_t{1} << (b & 63);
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
