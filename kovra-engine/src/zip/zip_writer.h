// The deterministic ZIP writer: every package the system writes (desensitised and restored
// Office files, packages built from 97-2003 files and from plain text) is made here, in memory.
//
// The same entries always give the same bytes. Entries stand in the archive in the order they are
// added, under the names given; each is compressed with Deflate at zlib's default level, stamped
// 1980-01-01 00:00:00 (the earliest time the format can hold), and written without extra fields,
// comments, file permissions (made by MS-DOS, no attributes), data descriptors or ZIP64 records.
// Names beyond ASCII carry the format's UTF-8 flag (package part names are UTF-8).
//
//   ZipWriter zip;
//   if (Result<void> added = zip.add("[Content_Types].xml", types); !added) return
//   fail(added.error()); Result<std::string> archive = std::move(zip).finish();
//
// What the format cannot hold without ZIP64 is refused with a Chinese error (messages.h): an
// entry of 4 GiB or more, more than 65,535 entries, an archive that would pass 4 GiB, a name
// longer than 65,535 bytes. After a failed `add` the writer stays usable and the entry is absent.
//
// A writer is a plain value owned by its caller; not safe to share between threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kovra/error.h"

namespace kovra {

class ZipWriter {
 public:
  // Compresses `data` and appends it as the next entry called `name` (a path inside the archive,
  // without a leading slash; a name ending in "/" is a folder). Names are not checked for
  // duplicates: the caller's list is written as it is.
  Result<void> add(std::string_view name, std::string_view data);

  // The finished archive: the entries, their central directory and its end record. The writer is
  // consumed.
  Result<std::string> finish() &&;

  // Number of entries added so far.
  std::size_t size() const { return directory_.size(); }

 private:
  struct DirectoryRecord {
    std::string name;
    std::uint32_t crc = 0;
    std::uint32_t compressed_size = 0;
    std::uint32_t size = 0;
    std::uint32_t offset = 0;
  };
  std::string archive_;  // local headers and compressed data so far
  std::vector<DirectoryRecord> directory_;
};

}  // namespace kovra
