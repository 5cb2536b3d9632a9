// Reading and writing whole files. Every file the application writes goes through
// `write_file_atomically`: the bytes go to a new temporary file in the target's folder, which is
// then renamed over the target, so a failed write never leaves a partial or emptied file.
// Stateless; safe to use from any thread.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "base/error.h"

namespace kovra {

// The whole content of a file. Fails with an `Io` error whose message is the system's text for
// the failure (such as "No such file or directory").
Result<std::string> read_file(const std::filesystem::path& path);

// Writes `bytes` to `path` through a temporary file in the same folder, synced and renamed over
// the target. The file is readable by its owner only. Fails with an `Io` error whose message is
// the system's text; the target is then unchanged and the temporary file removed.
Result<void> write_file_atomically(const std::filesystem::path& path, std::string_view bytes);

// The system's text for an errno value.
std::string system_error_text(int error);

}  // namespace kovra
