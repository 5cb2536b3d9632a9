// Reading a ZIP archive held in memory, within caps that stop a decompression bomb before it
// fills the memory.
//
//   Result<ZipReader> zip = ZipReader::open(bytes);           // `bytes` must outlive `zip`
//   if (!zip) return fail(zip.error());                       // Format: not an archive
//   for (std::size_t i = 0; i < zip->entry_count(); ++i) {
//     Result<ZipEntry> entry = zip->read(i);                  // name and decompressed bytes
//     if (!entry) return fail(entry.error());
//   }
//
// Entries stored or compressed with Deflate are decompressed and checked against their CRC-32;
// encrypted entries and every other method (even one the library could decode) fail. The caps
// (`ZipLimits`) bound the number of entries, the decompressed size of each entry and of all entries
// read through one reader, and the compression ratio of large entries; they are checked against the
// sizes the archive declares before anything is decompressed, and again against the bytes actually
// produced, so an archive that lies about its sizes is stopped too.
//
// A `ZipReader` owns its archive handle and borrows the bytes; it is used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "kovra/error.h"

struct zip;

namespace kovra {

struct ZipLimits {
  std::size_t max_entries = 20'000;
  std::uint64_t max_entry_bytes = std::uint64_t{256} << 20;
  std::uint64_t max_total_bytes = std::uint64_t{1} << 30;
  // Decompressed bytes per compressed byte, checked for entries larger than `ratio_floor`
  // (Deflate reaches about 1,030 at most, on data that repeats one byte; documents stay far below).
  std::uint64_t max_ratio = 500;
  std::uint64_t ratio_floor = std::uint64_t{1} << 20;
};

struct ZipEntry {
  std::string name;  // as stored; names in the old IBM code page are converted to UTF-8
  std::string data;  // the complete decompressed bytes
};

class ZipReader {
 public:
  // Opens the archive in `bytes`, which the reader borrows for its whole life. Fails with a
  // `Format` error (the library's description) when the bytes are not a ZIP archive or its
  // central directory cannot be read, and with the `Plain` error
  // `zip_messages::kTooManyEntriesToRead` beyond the cap.
  static Result<ZipReader> open(std::string_view bytes, const ZipLimits& limits = {});

  ZipReader(ZipReader&&) noexcept;
  ZipReader& operator=(ZipReader&&) noexcept;
  ~ZipReader();

  std::size_t entry_count() const { return entry_count_; }

  // The name and decompressed bytes of entry `index` (below `entry_count()`). Fails with a
  // `Format` error naming the entry (an encrypted entry, a method other than stored and Deflate,
  // damaged data or a CRC mismatch; the library's description is the cause), or with the `Plain`
  // error `zip_messages::kTooLargeToRead` when the entry breaks a size or ratio cap. Bytes of every
  // entry read so far count towards the total cap.
  Result<ZipEntry> read(std::size_t index);

 private:
  struct Discard {
    void operator()(zip* archive) const;
  };
  ZipReader(std::unique_ptr<zip, Discard> archive, std::size_t entry_count,
            const ZipLimits& limits);

  std::unique_ptr<zip, Discard> archive_;
  std::size_t entry_count_ = 0;
  ZipLimits limits_;
  std::uint64_t total_bytes_ = 0;
};

}  // namespace kovra
