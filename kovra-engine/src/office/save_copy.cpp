// save_document_copy (kovra/document_writing.h): a written copy never replaces its source.
#include <sys/stat.h>

#include <cerrno>

#include "kovra/document_writing.h"
#include "kovra/files.h"

namespace kovra {

bool would_replace_source(const std::filesystem::path& source,
                          const std::filesystem::path& target) {
  struct stat a {};
  struct stat b {};
  // stat follows symbolic links, so a link to the source, symbolic or hard, counts as the source
  // itself.
  if (::stat(source.c_str(), &a) == 0 && ::stat(target.c_str(), &b) == 0) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
  }
  // Reached when either path cannot be examined, such as a target not yet created; only the
  // spelling is compared, so "a/./b" equals "a/b".
  return source.lexically_normal() == target.lexically_normal();
}

Result<void> save_document_copy(const std::filesystem::path& source,
                                const std::filesystem::path& target, std::string_view bytes) {
  if (would_replace_source(source, target)) {
    return fail(ErrorKind::Io, std::string(kCannotOverwriteSource));
  }
  return write_file_atomically(target, bytes);
}

}  // namespace kovra
