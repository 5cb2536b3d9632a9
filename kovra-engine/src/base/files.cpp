/*
 * Reads whole regular files up to a size cap, moves files aside under a free backup name, and
 * replaces files by way of a temporary one. Failed system calls become Io errors carrying the
 * system's text. Open descriptors are held by a small owner that closes them on every early
 * return.
 */
#include "kovra/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <system_error>
#include <utility>

#include "kovra/messages.h"

namespace kovra {
namespace {

// Closes a file descriptor when it goes out of scope.
struct FileDescriptor {
  int fd = -1;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
  // Gives up ownership, so the caller can check the result of close and the destructor does not
  // close the same number again.
  int release() { return std::exchange(fd, -1); }
};

// A single write may take only part of the bytes, so the rest is offered again. On failure errno
// is left for the caller to read.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

Error io_error(int error) { return make_error(ErrorKind::Io, system_error_text(error)); }

}  // namespace

std::string system_error_text(int error) { return std::generic_category().message(error); }

// Whole units, rounded down: a cap of 1536 bytes reads as 1 KB.
std::string file_too_large_text(std::size_t max_bytes) {
  constexpr std::size_t kKb = 1024;
  constexpr std::size_t kMb = kKb * 1024;
  std::string text(kFileTooLargePrefix);
  if (max_bytes >= kMb) {
    text += std::to_string(max_bytes / kMb) + " MB";
  } else if (max_bytes >= kKb) {
    text += std::to_string(max_bytes / kKb) + " KB";
  } else {
    text += std::to_string(max_bytes) + " 字节";
  }
  return text;
}

Result<std::string> read_file(const std::filesystem::path& path, std::size_t max_bytes) {
  // Opening without blocking: a pipe with no writer would otherwise wait here for ever.
  FileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
  if (file.fd < 0) return fail(io_error(errno));
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) return fail(io_error(errno));
  if (!S_ISREG(info.st_mode)) return fail(ErrorKind::Io, std::string(kNotRegularFile));
  if (static_cast<std::uintmax_t>(info.st_size) > max_bytes) {
    return fail(ErrorKind::Io, file_too_large_text(max_bytes));
  }
  std::string bytes;
  // The size is only a hint, since the file may grow or shrink while it is read; the loop below
  // enforces the cap.
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  std::array<char, 1 << 16> buffer;
  for (;;) {
    // One byte past the cap is enough to tell a file that grew beyond it.
    const std::size_t room = max_bytes - std::min(max_bytes, bytes.size()) + 1;
    const ssize_t n = ::read(file.fd, buffer.data(), std::min(buffer.size(), room));
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(io_error(errno));
    }
    if (n == 0) break;
    bytes.append(buffer.data(), static_cast<std::size_t>(n));
    if (bytes.size() > max_bytes) return fail(ErrorKind::Io, file_too_large_text(max_bytes));
  }
  return bytes;
}

// Links are not followed, so a dangling link counts as present. So does a path whose status cannot
// be read, because only not_found means absent.
bool file_present(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

// Tries .bak, then .bak.2, .bak.3 and so on; the check matters because rename would replace an
// existing file.
Result<std::filesystem::path> keep_aside(const std::filesystem::path& path) {
  std::filesystem::path backup = path;
  backup += ".bak";
  for (int n = 2; file_present(backup); ++n) {
    backup = path;
    backup += ".bak." + std::to_string(n);
  }
  std::error_code ec;
  std::filesystem::rename(path, backup, ec);
  if (ec) return fail(ErrorKind::Io, ec.message());
  return backup;
}

Result<void> write_file_atomically(const std::filesystem::path& path, std::string_view bytes) {
  const std::filesystem::path folder = path.parent_path();
  // The temporary file sits in the target's folder because rename cannot cross file systems.
  // mkstemp replaces the XXXXXX in place, so temp then holds the real name.
  std::string temp = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  FileDescriptor file{::mkstemp(temp.data())};
  if (file.fd < 0) return fail(io_error(errno));
  // Keeps the first failure, since the later close and unlink may change errno. The rename runs
  // only after write, sync and close have all succeeded.
  int error = 0;
  if (!write_all(file.fd, bytes) || ::fsync(file.fd) != 0) error = errno;
  if (::close(file.release()) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    return fail(io_error(error));
  }
  return {};
}

}  // namespace kovra
