// Reading the container of the 97-2003 Office formats: a compound file (structured storage), a
// small file system of fixed-size sectors inside one file, with a sector allocation table (FAT),
// a table of 64-byte mini sectors (mini FAT) and a directory of named streams.
//
//   Result<CompoundFile> file = open_compound_file(bytes);     // borrows `bytes`
//   if (!file) return fail(file.error());
//   Result<std::string> word = read_cfb_stream(*file, "WordDocument");
//
// Read-only. Every walk is bounded so that a hostile file can neither loop nor make the reader
// hold much more than the file's own size: the DIFAT walk by 10,000 sectors and by the first
// sector its chain comes back to, every chain by the length of its allocation table plus one,
// and the FAT itself by the number of sectors the file holds (entries beyond them could only name
// sectors past the end of the file). Broken chains, sector numbers beyond the file and short
// streams are not errors: a walk stops and what it collected is used; the readers of the streams
// check lengths themselves.
//
// Failures are `ErrorKind::Format` errors with the texts of legacy/messages.h. Plain values;
// a `CompoundFile` is read-only once opened and may be read from several threads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kovra/error.h"

namespace kovra {

// Directory entry types.
inline constexpr std::uint8_t kCfbUnused = 0;
inline constexpr std::uint8_t kCfbStorage = 1;
inline constexpr std::uint8_t kCfbStream = 2;
inline constexpr std::uint8_t kCfbRoot = 5;

// One 128-byte directory entry.
struct DirEntry {
  // The UTF-16LE name as UTF-8: the stored length clamped to 64 bytes, less the terminating NUL;
  // an unpaired surrogate becomes U+FFFD, and the last byte of an odd length is dropped.
  std::string entry_name;
  std::uint8_t entry_type = kCfbUnused;
  std::uint32_t start_sector = 0;
  // The high 32 bits count only when sectors are not 512 bytes (version 3 files leave garbage
  // there).
  std::uint64_t stream_size = 0;
};

// An opened compound file. Borrows the caller's bytes: they must outlive it.
struct CompoundFile {
  std::vector<std::uint32_t> fat;
  std::vector<std::uint32_t> mini_fat;
  // The root entry's stream, cut to the root entry's size.
  std::string mini_stream;
  // Every directory entry in directory order, used and unused alike.
  std::vector<DirEntry> directory;
  std::string_view file_bytes;
  // 128 to 65,536.
  std::uint32_t sector_size = 512;
  // Streams smaller than this live in mini sectors.
  std::uint32_t mini_cutoff = 4096;
};

// Opens the compound file held in `bytes`. Fails with "不是 Office 97-2003 文件" (under 512 bytes
// or another signature), "文件头已损坏" (sector shift outside 7..16) or "文件目录已损坏" (no root
// entry).
Result<CompoundFile> open_compound_file(std::string_view bytes);

// The bytes of the first stream entry, in directory order, whose name is exactly `name`
// (case-sensitive; the storage that holds it does not matter). Fails with "文件里缺少 {name}".
// A chain that ends early gives a shorter stream without an error.
Result<std::string> read_cfb_stream(const CompoundFile& file, std::string_view name);

}  // namespace kovra
