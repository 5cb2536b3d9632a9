// Walking the records of a BIFF8 workbook stream.

#include "legacy/biff_records.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/byte_order.h"
#include "legacy/excel97_messages.h"
#include "legacy/legacy_text.h"

namespace kovra {
namespace {

constexpr std::size_t kHeaderBytes = 4;

Error damaged() {
  return make_error(ErrorKind::Format, std::string(excel97_messages::kRecordsDamaged));
}

}  // namespace

std::optional<std::uint16_t> biff_u16(std::string_view data, std::size_t at) {
  if (at > data.size() || data.size() - at < 2) return std::nullopt;
  return le_u16_at(data, at);
}

std::optional<std::uint32_t> biff_u32(std::string_view data, std::size_t at) {
  const std::optional<std::uint16_t> low = biff_u16(data, at);
  const std::optional<std::uint16_t> high = biff_u16(data, at + 2);
  if (!low || !high) return std::nullopt;
  return static_cast<std::uint32_t>(*low) | static_cast<std::uint32_t>(*high) << 16;
}

std::optional<double> biff_f64(std::string_view data, std::size_t at) {
  const std::optional<std::uint32_t> low = biff_u32(data, at);
  const std::optional<std::uint32_t> high = biff_u32(data, at + 4);
  if (!low || !high) return std::nullopt;
  return std::bit_cast<double>(static_cast<std::uint64_t>(*high) << 32 | *low);
}

ContinuedBytes::ContinuedBytes(std::vector<std::string_view> fragments)
    : fragments_(std::move(fragments)) {}

bool ContinuedBytes::settle() {
  while (fragment_ < fragments_.size() && position_ == fragments_[fragment_].size()) {
    ++fragment_;
    position_ = 0;
  }
  return fragment_ < fragments_.size();
}

bool ContinuedBytes::at_end() { return !settle(); }

std::optional<std::uint8_t> ContinuedBytes::u8() {
  if (!settle()) return std::nullopt;
  return static_cast<std::uint8_t>(fragments_[fragment_][position_++]);
}

std::optional<std::uint16_t> ContinuedBytes::u16() {
  const std::optional<std::uint8_t> low = u8();
  const std::optional<std::uint8_t> high = u8();
  if (!low || !high) return std::nullopt;
  return static_cast<std::uint16_t>(*low | *high << 8);
}

std::optional<std::uint32_t> ContinuedBytes::u32() {
  const std::optional<std::uint16_t> low = u16();
  const std::optional<std::uint16_t> high = u16();
  if (!low || !high) return std::nullopt;
  return static_cast<std::uint32_t>(*low) | static_cast<std::uint32_t>(*high) << 16;
}

bool ContinuedBytes::skip(std::size_t count) {
  while (count > 0) {
    if (!settle()) return false;
    const std::size_t step = std::min(count, fragments_[fragment_].size() - position_);
    position_ += step;
    count -= step;
  }
  return true;
}

bool ContinuedBytes::characters(std::size_t count, bool wide, std::string& utf16le) {
  while (count > 0) {
    if (fragment_ >= fragments_.size()) return false;
    if (position_ == fragments_[fragment_].size()) {
      // Characters cut by a record boundary: the next record starts with the flags byte again.
      if (!settle()) return false;
      const std::optional<std::uint8_t> flags = u8();
      if (!flags) return false;
      wide = (*flags & 0x01) != 0;
      continue;
    }
    const std::string_view fragment = fragments_[fragment_];
    const std::size_t width = wide ? 2 : 1;
    const std::size_t available = (fragment.size() - position_) / width;
    // Half of a wide character at the end of a record: the format never cuts one.
    if (available == 0) return false;
    const std::size_t take = std::min(count, available);
    if (wide) {
      utf16le.append(fragment.substr(position_, take * 2));
    } else {
      for (std::size_t i = 0; i < take; ++i) {
        utf16le.push_back(fragment[position_ + i]);
        utf16le.push_back('\0');
      }
    }
    position_ += take * width;
    count -= take;
  }
  return true;
}

std::optional<std::string> read_biff_string(ContinuedBytes& bytes) {
  const std::optional<std::uint16_t> count = bytes.u16();
  const std::optional<std::uint8_t> flags = bytes.u8();
  if (!count || !flags) return std::nullopt;
  std::string utf16le;
  if (!bytes.characters(*count, (*flags & 0x01) != 0, utf16le)) return std::nullopt;
  return utf16le_to_utf8(utf16le);
}

BiffCursor::BiffCursor(std::string_view stream, std::size_t start, std::size_t end)
    : stream_(stream), position_(start), end_(std::min(end, stream.size())) {}

Result<std::optional<BiffRecord>> BiffCursor::next() {
  if (position_ >= end_) return std::optional<BiffRecord>();
  const std::optional<std::uint16_t> type = biff_u16(stream_, position_);
  const std::optional<std::uint16_t> length = biff_u16(stream_, position_ + 2);
  if (!type || !length || end_ - position_ < kHeaderBytes + *length) return fail(damaged());
  BiffRecord record{*type, stream_.substr(position_ + kHeaderBytes, *length), position_};
  position_ += kHeaderBytes + *length;
  return std::optional<BiffRecord>(record);
}

ContinuedBytes BiffCursor::with_continues(const BiffRecord& record) {
  std::vector<std::string_view> fragments = {record.data};
  while (true) {
    const std::optional<std::uint16_t> type = biff_u16(stream_, position_);
    const std::optional<std::uint16_t> length = biff_u16(stream_, position_ + 2);
    if (!type || *type != kBiffContinue || !length || position_ >= end_ ||
        end_ - position_ < kHeaderBytes + *length) {
      break;
    }
    fragments.push_back(stream_.substr(position_ + kHeaderBytes, *length));
    position_ += kHeaderBytes + *length;
  }
  return ContinuedBytes(std::move(fragments));
}

}  // namespace kovra
