// Unpacking an update package, a gzip-compressed tar archive, into an empty folder. The archive
// comes from the network (after its signature was checked, but it is still read as untrusted):
// no entry may land outside the folder. Refused, ending the whole unpacking:
// - names that are absolute, empty, or hold a ".." component;
// - hard links, device files and pipes;
// - symbolic links whose target is absolute or holds a ".." component (a link may only point
//   down into the folder, so nothing reached through links can leave it);
// - an entry that already exists (files are created exclusively and never followed);
// - more than `kMaxUnpackEntries` entries or more than `kMaxUnpackBytes` of content, and a
//   truncated or corrupt archive.
// Regular files keep their owner's execute bit. GNU long names and pax path records are read.
//
// What was unpacked before a refusal stays in the folder; the caller owns the folder and removes
// it. Stateless; safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "kovra/error.h"

namespace kovra {

inline constexpr std::size_t kMaxUnpackEntries = 100'000;
inline constexpr std::uint64_t kMaxUnpackBytes = std::uint64_t{4} << 30;

// Unpacks the gzip-compressed tar `archive` into `folder`, which must exist. Fails (kind
// `Format`) for a refused or broken archive, (kind `Io`) when a file cannot be written.
Result<void> unpack_tar_gz(std::string_view archive, const std::filesystem::path& folder);

}  // namespace kovra
