// Installing an unpacked update in place of the per-user installation folder, and starting the
// new version.
//
// The package holds the whole installation folder. It is unpacked into a fresh folder beside the
// installation ("." + name + ".update-XXXXXX", same file system), which is then exchanged with the
// installation in one atomic rename; the old version, now in the fresh folder's place, is removed
// afterwards. At no moment is the installation folder missing or half-written: a failure before
// the exchange removes the fresh folder and leaves the installation as it was.
//
// Only a per-user installation can be replaced: a folder under /usr, or one whose folder or
// parent the user cannot write, is a system-wide installation and is refused with a Chinese text
// (messages.h) before anything is written. Stateless; safe from any thread, though two
// installations into one folder at once are the caller's to prevent.
#pragma once

#include <filesystem>
#include <string_view>

#include "kovra/error.h"

namespace kovra {

// Fails with `messages::kSystemWideInstall` when `install_dir` is not a per-user installation.
Result<void> check_per_user_install(const std::filesystem::path& install_dir);

// Unpacks the tar.gz `package` beside `install_dir` and exchanges it with `install_dir`.
// `package` must already be verified. Fails without changing `install_dir` when the folder is
// system-wide, the package is refused (update_unpack.h) or cannot be written.
Result<void> install_package(std::string_view package, const std::filesystem::path& install_dir);

// Replaces the running process with `executable`, passing the arguments this process was started
// with. Answers only when that fails.
Error restart_application(const std::filesystem::path& executable);

}  // namespace kovra
