// The swap of the installation folder (renameat2 with RENAME_EXCHANGE) and the restart (execv).
#include "app/update_install.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "app/messages.h"
#include "app/update_unpack.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;

// Replaces an installation folder and restarts into it. `install_package` first refuses a
// system-wide folder, then unpacks beside the installation and swaps the two folders.
// `restart_application` is a separate step that rebuilds the argument list for the new program.
std::unexpected<Error> system_wide() {
  return fail(ErrorKind::Plain, std::string(messages::kSystemWideInstall));
}

std::string errno_text(int error) { return std::generic_category().message(error); }

// Removes a folder tree on scope exit unless released.
class FolderGuard {
 public:
  explicit FolderGuard(fs::path path) : path_(std::move(path)) {}
  ~FolderGuard() {
    if (!path_.empty()) {
      // The removal error is dropped because a destructor must not throw.
      std::error_code ignored;
      fs::remove_all(path_, ignored);
    }
  }
  FolderGuard(const FolderGuard&) = delete;
  FolderGuard& operator=(const FolderGuard&) = delete;

 private:
  fs::path path_;
};

}  // namespace

Result<void> check_per_user_install(const fs::path& install_dir) {
  const fs::path folder = install_dir.lexically_normal();
  const fs::path usr = "/usr";
  // The paths are compared by component: "/usr/lib/app" uses up all of "/usr" and is refused,
  // while "/usrdata/app" differs at its first name and passes.
  if (folder == usr ||
      std::mismatch(usr.begin(), usr.end(), folder.begin(), folder.end()).first == usr.end()) {
    return system_wide();
  }
  // The parent must be writable too, since the staging folder is created there and the exchange
  // changes its entries.
  if (!fs::is_directory(folder) || ::access(folder.c_str(), W_OK) != 0 ||
      ::access(folder.parent_path().c_str(), W_OK) != 0) {
    return system_wide();
  }
  return {};
}

Result<void> install_package(std::string_view package, const fs::path& install_dir) {
  if (auto per_user = check_per_user_install(install_dir); !per_user) return per_user;
  const fs::path folder = install_dir.lexically_normal();
  const fs::path name = folder.filename();

  std::string staging_template =
      (folder.parent_path() / ("." + name.string() + ".update-XXXXXX")).string();
  if (::mkdtemp(staging_template.data()) == nullptr) {
    return fail(ErrorKind::Io, "cannot create the update folder: " + errno_text(errno));
  }
  const fs::path staging = staging_template;
  // Set up before unpacking, so a refused package or a failed exchange also removes the folder.
  FolderGuard cleanup(staging);  // after the exchange it holds the old version

  if (auto unpacked = unpack_tar_gz(package, staging); !unpacked) return unpacked;
  if (::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, folder.c_str(), RENAME_EXCHANGE) != 0) {
    return fail(ErrorKind::Io, "cannot swap in the new version: " + errno_text(errno));
  }
  return {};
}

Error restart_application(const fs::path& executable) {
  // The arguments this process was started with, NUL-separated.
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  const std::string cmdline{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  std::vector<std::string> args;
  // "a\0\0b\0" gives "a", "" and "b": empty arguments keep their place.
  for (std::size_t at = 0; at < cmdline.size();) {
    const std::size_t end = cmdline.find('\0', at);
    args.emplace_back(cmdline.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  if (args.empty()) args.emplace_back(executable.string());
  args.front() = executable.string();
  std::vector<char*> argv;
  // The pointers lead into the strings of `args`, which must not change from here until `execv`.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  ::execv(executable.c_str(), argv.data());
  // Reached only when `execv` fails; on success it does not return.
  return make_error(ErrorKind::Io, "cannot start the new version: " + errno_text(errno));
}

}  // namespace kovra
