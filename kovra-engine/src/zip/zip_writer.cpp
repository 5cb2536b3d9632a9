/*
 * Builds a ZIP archive as one growing string. `add` writes a local header with a blank compressed
 * size, deflates the data right behind it, then fills in the size and files a directory record;
 * `finish` appends those records and the end record. archive_ and directory_ must stay in step:
 * offsets are taken from the string's length, and a failed `add` cuts the string back and files no
 * record. Sizes and offsets are checked against the 32-bit and 16-bit fields before they are
 * narrowed.
 */
#include "zip/zip_writer.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

#include "zip/messages.h"

namespace kovra {
namespace {

// Written low byte first, this becomes 50 4B 03 04, the familiar "PK" start of a ZIP file.
constexpr std::uint32_t kLocalHeaderSignature = 0x04034B50;
constexpr std::uint32_t kDirectorySignature = 0x02014B50;
constexpr std::uint32_t kEndSignature = 0x06054B50;
constexpr std::uint16_t kVersion = 20;  // 2.0: Deflate and folders; made by MS-DOS (high byte 0)
constexpr std::uint16_t kUtf8NameFlag = 1 << 11;
constexpr std::uint16_t kDeflate = 8;
constexpr std::uint16_t kDosTime = 0;                        // 00:00:00
// The year counts from 1980 in the bits from 9 up, the month sits in bits 5 to 8 and the day in
// bits 0 to 4, so the value is 0x0021.
constexpr std::uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;  // 1980-01-01
constexpr std::size_t kLocalHeaderBytes = 30;
// This and the end record's size must equal the fixed bytes `finish` writes, because the directory
// size stored in the archive is computed from it rather than measured.
constexpr std::size_t kDirectoryRecordBytes = 46;
constexpr std::size_t kEndRecordBytes = 22;
constexpr std::uint64_t kLimit32 = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t kMaxEntries = std::numeric_limits<std::uint16_t>::max();
constexpr std::size_t kMaxNameBytes = std::numeric_limits<std::uint16_t>::max();

// ZIP numbers are little-endian whatever the machine: 0x1234 is written as 34 12. put32 keeps that
// order by writing its low half first.
void put16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

void put32(std::string& out, std::uint32_t v) {
  put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
  put16(out, static_cast<std::uint16_t>(v >> 16));
}

// Package part names are UTF-8 (the packaging conventions require it), so a name beyond ASCII
// is marked as such.
std::uint16_t name_flags(std::string_view name) {
  for (const char c : name) {
    // Without the cast, a signed char would be negative for these bytes and the test would never
    // hold.
    if (static_cast<unsigned char>(c) >= 0x80) return kUtf8NameFlag;
  }
  return 0;
}

// Releases zlib's state on every way out of deflate_into. The zeroed stream also selects zlib's
// default allocator, and ending it is harmless if initialisation failed.
struct DeflateStream {
  z_stream z{};
  ~DeflateStream() { deflateEnd(&z); }
};

Error compress_error(std::string_view detail) {
  std::string message(zip_messages::kCompressFailed);
  message.append(detail);
  return make_error(ErrorKind::Plain, std::move(message));
}

// Raw Deflate (no zlib or gzip wrapper) of `data`, appended to `out`; answers the compressed size.
// zlib counts in 32 bits, so the input goes in slices and the output grows as needed.
Result<std::size_t> deflate_into(std::string_view data, std::string& out) {
  constexpr std::size_t kSlice = std::size_t{1} << 30;
  DeflateStream stream;
  // Negative window bits are how zlib is asked for raw Deflate.
  if (deflateInit2(&stream.z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    return fail(compress_error(stream.z.msg != nullptr ? stream.z.msg : "deflateInit2"));
  }
  const std::size_t before = out.size();
  std::size_t used = before;  // end of the compressed bytes inside `out`
  // A first guess at the room needed, capped at 1 GiB; the loop enlarges it if the output turns
  // out longer.
  out.resize(before + std::min<std::size_t>(deflateBound(&stream.z, data.size()), kSlice));
  std::size_t fed = 0;
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    // A new slice is handed over only when zlib has used up the last one, so 2.5 GiB goes in as 1,
    // 1 and 0.5 GiB.
    if (stream.z.avail_in == 0 && fed < data.size()) {
      const std::size_t slice = std::min(data.size() - fed, kSlice);
      stream.z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + fed));
      stream.z.avail_in = static_cast<uInt>(slice);
      fed += slice;
    }
    // Growing may move the string, so this comes before next_out is set, and that pointer is set
    // afresh on every pass.
    if (used == out.size()) out.resize(out.size() + std::max<std::size_t>(out.size() / 2, 4096));
    const std::size_t room = std::min(out.size() - used, kSlice);
    stream.z.next_out = reinterpret_cast<Bytef*>(out.data() + used);
    stream.z.avail_out = static_cast<uInt>(room);
    // `fed` counts bytes handed over, not consumed, so Z_FINISH starts with the last slice and
    // stays on until the stream ends. Empty data finishes from the first pass and still yields a
    // short valid stream.
    status = deflate(&stream.z, fed == data.size() ? Z_FINISH : Z_NO_FLUSH);
    // Z_BUF_ERROR means only that no progress was possible this time; the next pass supplies more
    // room or input.
    if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
      out.resize(before);
      return fail(compress_error(stream.z.msg != nullptr ? stream.z.msg : "deflate"));
    }
    used += room - stream.z.avail_out;
  }
  out.resize(used);
  return used - before;
}

}  // namespace

Result<void> ZipWriter::add(std::string_view name, std::string_view data) {
  // Tested before adding, so the 65,535th entry is still accepted and the next one refused.
  if (directory_.size() >= kMaxEntries) {
    return fail(ErrorKind::Plain, std::string(zip_messages::kTooManyEntries));
  }
  if (name.size() > kMaxNameBytes) {
    return fail(ErrorKind::Plain, std::string(zip_messages::kNameTooLong));
  }
  // A size of exactly 0xFFFFFFFF is how a ZIP64 entry marks its sizes; stay below it.
  if (data.size() >= kLimit32)
    return fail(ErrorKind::Plain, std::string(zip_messages::kEntryTooLarge));
  const std::size_t offset = archive_.size();
  if (offset >= kLimit32)
    return fail(ErrorKind::Plain, std::string(zip_messages::kArchiveTooLarge));

  DirectoryRecord record;
  record.name = std::string(name);
  record.size = static_cast<std::uint32_t>(data.size());
  // The checksum covers the uncompressed data; crc32_z takes a full size_t length, so no slicing
  // is needed here.
  record.crc = static_cast<std::uint32_t>(
      crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), data.size()));
  record.offset = static_cast<std::uint32_t>(offset);
  const std::uint16_t flags = name_flags(name);

  put32(archive_, kLocalHeaderSignature);
  put16(archive_, kVersion);
  put16(archive_, flags);
  put16(archive_, kDeflate);
  put16(archive_, kDosTime);
  put16(archive_, kDosDate);
  put32(archive_, record.crc);
  // Kept as an index because compressing may reallocate the string. The field lies 18 bytes into
  // the header.
  const std::size_t sizes_at = archive_.size();
  put32(archive_, 0);  // compressed size, known after compressing
  put32(archive_, record.size);
  put16(archive_, static_cast<std::uint16_t>(name.size()));
  put16(archive_, 0);  // no extra field
  archive_.append(name);

  Result<std::size_t> compressed = deflate_into(data, archive_);
  if (!compressed || *compressed >= kLimit32 || archive_.size() >= kLimit32) {
    // Removes the header, the name and any compressed data together, so the next entry starts
    // where this one did.
    archive_.resize(offset);
    if (!compressed) return fail(compressed.error());
    return fail(ErrorKind::Plain, std::string(zip_messages::kArchiveTooLarge));
  }
  record.compressed_size = static_cast<std::uint32_t>(*compressed);
  std::string size_bytes;
  put32(size_bytes, record.compressed_size);
  // Four bytes replace four, so nothing behind them shifts.
  archive_.replace(sizes_at, size_bytes.size(), size_bytes);
  // Comes last, so a record exists only for an entry that is completely written.
  directory_.push_back(std::move(record));
  return {};
}

Result<std::string> ZipWriter::finish() && {
  const std::uint64_t directory_offset = archive_.size();
  std::uint64_t directory_bytes = 0;
  for (const DirectoryRecord& r : directory_)
    directory_bytes += kDirectoryRecordBytes + r.name.size();
  // Checked before the archive is moved out, so a refusal leaves the writer's entries in place.
  if (directory_offset + directory_bytes + kEndRecordBytes >= kLimit32) {
    return fail(ErrorKind::Plain, std::string(zip_messages::kArchiveTooLarge));
  }
  std::string out = std::move(archive_);
  out.reserve(out.size() + directory_bytes + kEndRecordBytes);
  for (const DirectoryRecord& r : directory_) {
    put32(out, kDirectorySignature);
    put16(out, kVersion);  // made by: MS-DOS, so no Unix permissions
    put16(out, kVersion);  // needed to extract
    // Worked out from the name again, which gives the same flag as in the local header.
    put16(out, name_flags(r.name));
    put16(out, kDeflate);
    put16(out, kDosTime);
    put16(out, kDosDate);
    put32(out, r.crc);
    put32(out, r.compressed_size);
    put32(out, r.size);
    put16(out, static_cast<std::uint16_t>(r.name.size()));
    put16(out, 0);  // extra field
    put16(out, 0);  // comment
    put16(out, 0);  // disk number
    put16(out, 0);  // internal attributes
    put32(out, 0);  // external attributes
    put32(out, r.offset);
    out.append(r.name);
  }
  put32(out, kEndSignature);
  put16(out, 0);  // this disk
  put16(out, 0);  // disk of the directory
  // The count is written twice, for this disk and for the whole archive; the limit in `add` makes
  // it fit in 16 bits.
  put16(out, static_cast<std::uint16_t>(directory_.size()));
  put16(out, static_cast<std::uint16_t>(directory_.size()));
  put32(out, static_cast<std::uint32_t>(directory_bytes));
  put32(out, static_cast<std::uint32_t>(directory_offset));
  put16(out, 0);  // comment
  directory_.clear();
  return out;
}

}  // namespace kovra
