// Loading a file of any kind into a `Document`.

#include <string>

#include "kovra/document_loading.h"
#include "kovra/files.h"
#include "kovra/text.h"
#include "legacy/excel97_reader.h"
#include "loading/messages.h"
#include "office/encrypted_package.h"
#include "office/messages.h"
#include "office/ooxml_reader.h"
#include "office/xlsx_builder.h"

namespace kovra {
namespace {

bool is_legacy_extension(std::string_view extension) {
  return extension == "doc" || extension == "xls" || extension == "ppt";
}

// A 97-2003 workbook, converted to a new .xlsx and read as one.
Result<Document> read_converted_excel(std::string_view extension, std::string_view bytes) {
  Result<std::vector<LegacySheet>> sheets = read_xls97(bytes);
  if (!sheets) return fail(sheets.error());
  Result<std::string> package = build_xlsx(*sheets);
  if (!package) return fail(package.error());
  Result<Document> doc = read_ooxml(FileKind::Excel, *package);
  if (!doc) return fail(doc.error());
  doc->converted_from = std::string(extension);
  return doc;
}

}  // namespace

Result<Document> read_office(FileKind kind, std::string_view extension, std::string_view bytes) {
  if (has_compound_file_signature(bytes)) {
    if (is_encrypted_package(bytes)) {
      return fail(ErrorKind::Format, std::string(office_messages::kPasswordProtected));
    }
    if (kind == FileKind::Excel) return read_converted_excel(extension, bytes);
    return fail(ErrorKind::Format, std::string(loading_messages::kLegacyOfficeNotYet));
  }
  if (is_legacy_extension(extension)) {
    return fail(ErrorKind::Format, std::string(loading_messages::kNotLegacyOffice));
  }
  return read_ooxml(kind, bytes);
}

Result<Document> load_document(const std::filesystem::path& path, const OcrEngine* /*ocr*/,
                               const ProgressFn& /*progress*/) {
  const Result<FileKind> kind = file_kind_from_path(path);
  if (!kind) return fail(kind.error());

  if (*kind == FileKind::Text) {
    Result<std::string> text = read_utf8_file(path);
    if (!text) return fail(text.error().wrap(std::string(loading_messages::kTextNotUtf8)));
    Document doc;
    doc.kind = FileKind::Text;
    doc.text = std::move(*text);
    return doc;
  }

  Result<std::string> bytes = read_file(path, kMaxDocumentFileBytes);
  if (!bytes) {
    return fail(
        bytes.error().wrap(std::string(loading_messages::kCannotOpenPrefix) + path.string()));
  }
  switch (*kind) {
    case FileKind::Pdf:
      return fail(ErrorKind::Plain, std::string(loading_messages::kPdfNotYet));
    case FileKind::Image:
      return fail(ErrorKind::Plain, std::string(loading_messages::kImageNotYet));
    default:
      return read_office(*kind, lowercase_extension(path), *bytes);
  }
}

Result<Document> load_document_plain(const std::filesystem::path& path) {
  return load_document(path, nullptr, [](std::size_t, std::size_t) {});
}

}  // namespace kovra
