// kovra/files.h: reading and writing whole files.
//
// Every file the application writes (settings, word list, exports, mapping tables, schemes) goes
// through `write_file_atomically`: the bytes go to a new temporary file in the target's folder,
// which is then renamed over the target, so a failed write never leaves a partial or emptied
// file. Files that must hold text are read with `read_utf8_file` (kovra/text.h).
//
//   if (Result<void> saved = write_file_atomically(path, text); !saved) {
//     show(std::string(kSaveFailed) + saved.error().message);  // kovra/messages.h
//   }
//
// Stateless; safe to use from any thread.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "kovra/error.h"

namespace kovra {

// The most a reader takes from a file unless it states a cap of its own.
inline constexpr std::size_t kDefaultMaxFileBytes = std::size_t{64} << 20;

// The whole content of a regular file of at most `max_bytes` bytes (a link is followed to its
// target). Never blocks on what is not a plain file: folders, devices (such as /dev/zero), pipes
// and sockets fail with the `Io` error `kNotRegularFile` (kovra/messages.h) without being read, a
// larger file with "文件太大，超过 N MB" (`file_too_large_text`) after at most `max_bytes` + 1
// bytes. Other failures are `Io` errors whose message is the system's text for the failure (such
// as "No such file or directory").
Result<std::string> read_file(const std::filesystem::path& path,
                              std::size_t max_bytes = kDefaultMaxFileBytes);

// "文件太大，超过 " followed by `max_bytes` in MB (KB below one MB, bytes below one KB).
std::string file_too_large_text(std::size_t max_bytes);

// Whether anything stands at `path`: a file, a folder, a dangling link; something that cannot be
// examined counts as present.
bool file_present(const std::filesystem::path& path);

// Moves whatever stands at `path` aside to the first free backup name beside it: "NAME.bak", else
// "NAME.bak.2", "NAME.bak.3", and so on. Used before a file the system could not read is replaced,
// so that nothing the user might still want is lost. Answers the backup's path; fails with an
// `Io` error (the system's text) when the rename fails, and then `path` is untouched.
Result<std::filesystem::path> keep_aside(const std::filesystem::path& path);

// Writes `bytes` to `path` through a temporary file in the same folder, synced and renamed over
// the target. The file is readable by its owner only. Fails with an `Io` error whose message is
// the system's text; the target is then unchanged and the temporary file removed.
Result<void> write_file_atomically(const std::filesystem::path& path, std::string_view bytes);

// The system's text for an errno value.
std::string system_error_text(int error);

}  // namespace kovra
