// save_document_copy (kovra/document_writing.h): a written copy never replaces its source.
#include <sys/stat.h>

#include <cerrno>

#include "kovra/document_writing.h"
#include "kovra/files.h"

namespace kovra {
namespace {

// True when both paths name one file: the same device and inode after following links. A target
// that does not exist yet is never the source.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
  struct stat sa {};
  struct stat sb {};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

Result<void> save_document_copy(const std::filesystem::path& source,
                                const std::filesystem::path& target, std::string_view bytes) {
  if (same_file(source, target)) {
    return fail(ErrorKind::Io, std::string(kCannotOverwriteSource));
  }
  return write_file_atomically(target, bytes);
}

}  // namespace kovra
