// The fax decoder. A line is held as its changing elements: the positions where the colour
// changes, the first from white to black, the next back to white, and so on. One-dimensional lines
// are runs of alternating colour starting with white; two-dimensional lines are coded against the
// line above (the reference line), whose changing elements `b1` and `b2` the modes refer to.

#include "pdf/ccitt_decoder.h"

#include <algorithm>
#include <array>
#include <vector>

#include "pdf/ccitt_codes.h"

namespace kovra {
namespace {

constexpr int kWhite = 0;
constexpr int kBlack = 1;
constexpr std::uint32_t kEndOfLine = 1;  // the 12-bit code 000000000001
constexpr int kEndOfLineBits = 12;

// One entry of a run table, indexed by the next kMaxCodeBits bits.
struct RunEntry {
  std::int16_t run = -1;  // -1: no code starts with these bits
  std::uint8_t bits = 0;
};
using RunTable = std::array<RunEntry, 1u << ccitt_codes::kMaxCodeBits>;

template <std::size_t N>
void add_codes(RunTable& table, const ccitt_codes::RunCode (&codes)[N]) {
  for (const ccitt_codes::RunCode& code : codes) {
    std::uint32_t value = 0;
    for (char bit : code.bits) value = value << 1 | (bit == '1' ? 1u : 0u);
    const int spare = ccitt_codes::kMaxCodeBits - static_cast<int>(code.bits.size());
    const std::uint32_t first = value << spare;
    for (std::uint32_t i = 0; i < (1u << spare); ++i) {
      table[first + i] = {static_cast<std::int16_t>(code.run),
                          static_cast<std::uint8_t>(code.bits.size())};
    }
  }
}

const RunTable& run_table(int color) {
  static const std::array<RunTable, 2> tables = [] {
    std::array<RunTable, 2> t{};
    add_codes(t[kWhite], ccitt_codes::kWhite);
    add_codes(t[kWhite], ccitt_codes::kShared);
    add_codes(t[kBlack], ccitt_codes::kBlack);
    add_codes(t[kBlack], ccitt_codes::kShared);
    return t;
  }();
  return tables[color];
}

// Reads bits first-bit-first; bits past the end read as 0 and are counted, so that a caller can
// tell afterwards whether it consumed more than there was.
class BitReader {
 public:
  explicit BitReader(std::string_view data) : data_(data), total_(data.size() * 8) {}

  std::uint32_t peek(int count) const {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 1 | bit_at(pos_ + static_cast<std::size_t>(i));
    return value;
  }
  void skip(int count) { pos_ += static_cast<std::size_t>(count); }
  void align_to_byte() { pos_ = (pos_ + 7) / 8 * 8; }
  bool overrun() const { return pos_ > total_; }
  bool at_end() const { return pos_ >= total_; }

 private:
  std::uint32_t bit_at(std::size_t pos) const {
    if (pos >= total_) return 0;
    return (static_cast<std::uint8_t>(data_[pos / 8]) >> (7 - pos % 8)) & 1u;
  }

  std::string_view data_;
  std::size_t total_;
  std::size_t pos_ = 0;
};

// Runs longer than this are cut: no line is wider than 65535 pixels, and the cap keeps the sum of
// many make-up codes from overflowing.
constexpr int kMaxRun = 1 << 20;

// Reads one run of `color`: make-up codes and a terminating code. -1 on an invalid code.
int read_run(BitReader& bits, int color) {
  const RunTable& table = run_table(color);
  int total = 0;
  while (true) {
    const RunEntry entry = table[bits.peek(ccitt_codes::kMaxCodeBits)];
    if (entry.run < 0) return -1;
    bits.skip(entry.bits);
    if (bits.overrun()) return -1;
    total = std::min(total + entry.run, kMaxRun);
    if (entry.run < 64) return total;
  }
}

enum class Mode { Pass, Horizontal, Vertical, Invalid };

struct ModeCode {
  Mode mode = Mode::Invalid;
  int offset = 0;  // a1 - b1 for a vertical mode
};

ModeCode read_mode(BitReader& bits) {
  struct Entry {
    std::uint32_t code;
    int length;
    ModeCode mode;
  };
  static constexpr Entry kModes[] = {
      {0b1, 1, {Mode::Vertical, 0}},        {0b011, 3, {Mode::Vertical, 1}},
      {0b010, 3, {Mode::Vertical, -1}},     {0b001, 3, {Mode::Horizontal, 0}},
      {0b0001, 4, {Mode::Pass, 0}},         {0b000011, 6, {Mode::Vertical, 2}},
      {0b000010, 6, {Mode::Vertical, -2}},  {0b0000011, 7, {Mode::Vertical, 3}},
      {0b0000010, 7, {Mode::Vertical, -3}},
  };
  const std::uint32_t next = bits.peek(7);
  for (const Entry& e : kModes) {
    if (next >> (7 - e.length) == e.code) {
      bits.skip(e.length);
      return bits.overrun() ? ModeCode{} : e.mode;
    }
  }
  return {};  // extension codes, end-of-line codes and anything else
}

class LineDecoder {
 public:
  explicit LineDecoder(std::uint32_t columns) : columns_(static_cast<int>(columns)) {
    reference_.assign(3, columns_);
  }

  // Decodes one line of runs. False on an invalid code or when the data broke off.
  bool decode_one_dimensional(BitReader& bits) {
    current_.clear();
    int a0 = 0;
    int color = kWhite;
    while (a0 < columns_) {
      const int run = read_run(bits, color);
      if (run < 0) return false;
      a0 = std::min(a0 + run, columns_);
      current_.push_back(a0);
      color ^= 1;
    }
    return true;
  }

  // Decodes one line coded against the reference line.
  bool decode_two_dimensional(BitReader& bits) {
    current_.clear();
    int a0 = -1;  // before the first pixel
    int color = kWhite;
    std::size_t j = 0;  // first changing element of the reference line right of a0
    while (a0 < columns_) {
      while (reference_[j] <= a0 && reference_[j] < columns_) ++j;
      const std::size_t i = (j % 2 == static_cast<std::size_t>(color)) ? j : j + 1;
      const int b1 = reference_[std::min(i, reference_.size() - 2)];
      const int b2 = reference_[std::min(i + 1, reference_.size() - 1)];
      const ModeCode mode = read_mode(bits);
      switch (mode.mode) {
        case Mode::Pass:
          a0 = b2;
          break;
        case Mode::Horizontal: {
          const int start = std::max(a0, 0);
          const int first = read_run(bits, color);
          if (first < 0) return false;
          const int second = read_run(bits, color ^ 1);
          if (second < 0) return false;
          const int a1 = std::min(start + first, columns_);
          const int a2 = std::min(a1 + second, columns_);
          current_.push_back(a1);
          current_.push_back(a2);
          a0 = a2;
          break;
        }
        case Mode::Vertical: {
          const int a1 = std::min(b1 + mode.offset, columns_);
          if (a1 < std::max(a0, 0)) return false;
          current_.push_back(a1);
          a0 = a1;
          color ^= 1;
          break;
        }
        case Mode::Invalid:
          return false;
      }
    }
    return true;
  }

  // Writes the line just decoded as pixels and makes it the reference line of the next.
  void finish_line(std::vector<std::uint8_t>& pixels) {
    pixels.assign(static_cast<std::size_t>(columns_), 255);
    int pos = 0;
    int color = kWhite;
    for (int change : current_) {
      const int end = std::clamp(change, pos, columns_);
      if (color == kBlack) std::fill(pixels.begin() + pos, pixels.begin() + end, 0);
      pos = end;
      color ^= 1;
    }
    if (color == kBlack) std::fill(pixels.begin() + pos, pixels.end(), 0);
    reference_.swap(current_);
    reference_.insert(reference_.end(), 3, columns_);
  }

 private:
  int columns_;
  std::vector<int> reference_;  // changing elements, then three positions at the right edge
  std::vector<int> current_;
};

// Skips fill bits and one end-of-line code before a line. False when nothing but fill is left.
bool skip_to_line(BitReader& bits) {
  while (!bits.at_end() && bits.peek(kEndOfLineBits) == 0) bits.skip(1);
  if (bits.at_end()) return false;
  if (bits.peek(kEndOfLineBits) == kEndOfLine) bits.skip(kEndOfLineBits);
  return !bits.at_end();
}

// Whether the data ends where a line should start: a second end-of-line code (the return to
// control of Group 3, the end of block of Group 4) or only zero bits.
bool at_end_of_data(const BitReader& bits) {
  const std::uint32_t next = bits.peek(kEndOfLineBits);
  return next == kEndOfLine || next == 0;
}

}  // namespace

CcittOutcome decode_ccitt(std::string_view data, const CcittParams& params,
                          const CcittLineSink& sink) {
  CcittOutcome outcome;
  if (params.columns == 0) {
    outcome.failed = true;
    return outcome;
  }
  BitReader bits(data);
  LineDecoder decoder(params.columns);
  std::vector<std::uint8_t> pixels;
  bool stopped = false;
  while (!stopped && (params.rows == 0 || outcome.lines < params.rows)) {
    if (params.encoded_byte_align) bits.align_to_byte();
    if (!skip_to_line(bits)) break;
    bool two_dimensional = params.k < 0;
    if (params.k > 0) {
      two_dimensional = bits.peek(1) == 0;
      bits.skip(1);
    }
    if (at_end_of_data(bits)) break;
    const bool decoded = two_dimensional ? decoder.decode_two_dimensional(bits)
                                         : decoder.decode_one_dimensional(bits);
    if (!decoded || bits.overrun()) {
      outcome.failed = true;
      return outcome;
    }
    decoder.finish_line(pixels);
    ++outcome.lines;
    stopped = !sink(pixels);
  }
  // Data that ends before the rows it announced broke off.
  if (!stopped && params.rows != 0 && outcome.lines < params.rows) outcome.failed = true;
  return outcome;
}

}  // namespace kovra
