// Finding the streams of an encrypted Open XML package in a compound file's directory.

#include "office/encrypted_package.h"

#include <cstddef>
#include <cstdint>

#include "base/byte_order.h"

namespace kovra {
namespace {

constexpr std::string_view kSignature{"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8};
constexpr std::size_t kHeaderBytes = 512;
constexpr std::size_t kRecordBytes = 128;
constexpr std::size_t kNameLengthAt = 64;  // bytes of the name with its terminator, 16 bits
constexpr std::size_t kTypeAt = 66;        // object type, one byte
constexpr std::uint8_t kStream = 2;

// Whether the directory record at `at` is a stream called `name` (ASCII), stored as UTF-16LE.
bool is_stream_named(std::string_view bytes, std::size_t at, std::string_view name) {
  if (le_u16_at(bytes, at + kNameLengthAt) != (name.size() + 1) * 2) return false;
  if (static_cast<std::uint8_t>(bytes[at + kTypeAt]) != kStream) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (bytes[at + 2 * i] != name[i] || bytes[at + 2 * i + 1] != '\0') return false;
  }
  return true;
}

}  // namespace

bool has_compound_file_signature(std::string_view bytes) {
  return bytes.size() > 3 && bytes.starts_with(kSignature.substr(0, 4));
}

bool is_encrypted_package(std::string_view bytes) {
  if (bytes.size() < kHeaderBytes || !bytes.starts_with(kSignature)) return false;
  // Sectors are 512 or 4096 bytes; the header fills the first one, so every directory record
  // starts at a multiple of 128 bytes from there.
  const std::uint16_t shift = le_u16_at(bytes, 30);
  if (shift != 9 && shift != 12) return false;
  const std::size_t first_sector = std::size_t{1} << shift;
  bool info = false;
  bool package = false;
  for (std::size_t at = first_sector; at + kRecordBytes <= bytes.size(); at += kRecordBytes) {
    info = info || is_stream_named(bytes, at, "EncryptionInfo");
    package = package || is_stream_named(bytes, at, "EncryptedPackage");
    if (info && package) return true;
  }
  return false;
}

}  // namespace kovra
