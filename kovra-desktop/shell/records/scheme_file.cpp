/*
 * Saves one scheme as an indented JSON file and loads it again. Both directions apply the same
 * size limit, so a file written here is not refused for its size on reading. File access failures
 * become Io errors with a prefix and the underlying text, while unusable content becomes a Format
 * error with one fixed message.
 */
#include "records/scheme_file.h"

#include "kovra/files.h"
#include "kovra/json_record.h"
#include "kovra/messages.h"
#include "kovra/text.h"
#include "records/file_names.h"
#include "records/messages.h"

namespace kovra {

std::string scheme_file_name(const MyScheme& scheme) {
  // The extension is added after the cleaning: "a/b" becomes "a_b.kvscheme".
  return sanitize_file_name(scheme.name) + std::string(kSchemeFileExtension);
}

std::string scheme_file_text(const MyScheme& scheme) {
  // Json sorts its keys, so the order of these assignments does not affect the text.
  Json file = Json::object();
  file["app"] = kSchemeFileApp;
  file["scheme"] = value_json(scheme);
  file["type"] = kSchemeFileType;
  file["version"] = kSchemeFileVersion;
  return write_indented(file);
}

Result<MyScheme> parse_scheme_file(std::string_view text) {
  Result<JsonDocument> doc = parse_json(text);
  if (!doc) return fail(ErrorKind::Format, std::string(messages::kSchemeNotOurs));
  const Json& value = doc->value;
  // A "scheme" member takes precedence, even if the object also has a scheme's own fields at the
  // top level.
  const bool wrapped = value.is_object() && value.contains("scheme");
  // The place points into doc, so doc must outlive the reading below.
  const JsonPlace root{&*doc, ""};
  Result<MyScheme> scheme = wrapped ? my_scheme_from_json(value["scheme"], root.member("scheme"))
                                    : my_scheme_from_json(value, root);
  if (!scheme) return fail(ErrorKind::Format, std::string(messages::kSchemeNotOurs));
  return scheme;
}

Result<void> write_scheme_file(const std::filesystem::path& path, const MyScheme& scheme) {
  const std::string text = scheme_file_text(scheme);
  // The limit counts bytes: 16777216 pass, one more is refused, and a file already at the path
  // stays as it was.
  if (text.size() > kSchemeFileMaxBytes) {
    return fail(ErrorKind::Io, std::string(kSaveFailed) + file_too_large_text(kSchemeFileMaxBytes));
  }
  Result<void> written = write_file_atomically(path, text);
  if (!written) {
    return fail(ErrorKind::Io, std::string(kSaveFailed) + written.error().message);
  }
  return {};
}

Result<MyScheme> read_scheme_file(const std::filesystem::path& path) {
  Result<std::string> text = read_utf8_file(path, kSchemeFileMaxBytes);
  if (!text) return fail(ErrorKind::Io, std::string(kReadFailed) + text.error().message);
  // Errors from parsing are returned as they are, without the read-failure prefix.
  return parse_scheme_file(*text);
}

}  // namespace kovra
