// The kind of a file from the extension of its name.

#include <array>
#include <string>
#include <string_view>

#include "document/messages.h"
#include "kovra/documents.h"
#include "kovra/text.h"

namespace kovra {
namespace {

struct KindByExtension {
  std::string_view extension;
  FileKind kind;
};

// Keys are lower case without the dot, the form `lowercase_extension` returns. The 20 must match
// the rows: with fewer, the entries left over would have an empty extension, which a file name
// without one would match.
constexpr std::array<KindByExtension, 20> kKinds{{
    {"doc", FileKind::Word},       {"docx", FileKind::Word},       {"docm", FileKind::Word},
    {"xls", FileKind::Excel},      {"xlsx", FileKind::Excel},      {"xlsm", FileKind::Excel},
    {"ppt", FileKind::PowerPoint}, {"pptx", FileKind::PowerPoint}, {"pptm", FileKind::PowerPoint},
    {"md", FileKind::Text},        {"txt", FileKind::Text},        {"csv", FileKind::Text},
    {"pdf", FileKind::Pdf},        {"jpg", FileKind::Image},       {"jpeg", FileKind::Image},
    {"png", FileKind::Image},      {"tif", FileKind::Image},       {"tiff", FileKind::Image},
    {"bmp", FileKind::Image},      {"webp", FileKind::Image},
}};

}  // namespace

std::string lowercase_extension(const std::filesystem::path& path) {
  // Only the last suffix counts: "Report.v2.DOCX" gives ".DOCX" and in the end "docx". A name that
  // is just ".txt" has no extension and gives an empty string.
  std::string extension = path.filename().extension().string();
  if (!extension.empty()) extension.erase(0, 1);  // the dot
  // An invalid extension becomes empty, so the error text built from it in `file_kind_from_path`
  // stays valid UTF-8.
  if (!utf8_valid(extension)) return {};
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension;
}

Result<FileKind> file_kind_from_path(const std::filesystem::path& path) {
  const std::string extension = lowercase_extension(path);
  for (const KindByExtension& row : kKinds) {
    if (row.extension == extension) return row.kind;
  }
  return fail(ErrorKind::Plain, std::string(kUnsupportedFileTypePrefix) + extension);
}

}  // namespace kovra
