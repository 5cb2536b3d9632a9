#include "mask/mapping_file.h"

#include <array>
#include <cerrno>

#include "base/files.h"
#include "base/json_record.h"
#include "mask/messages.h"
#include "text/utf8.h"

namespace kovra {
namespace {

Error save_failed(const Error& error) {
  return make_error(ErrorKind::Io, std::string(kMappingSaveFailed) + error.message);
}

Error read_failed(const Error& error) {
  return make_error(ErrorKind::Io, std::string(kMappingReadFailed) + error.message);
}

Result<std::map<std::string, std::string, std::less<>>> read_entries(const Json& value) {
  if (!value.is_object()) return fail(ErrorKind::Format, "entries: expected an object");
  std::map<std::string, std::string, std::less<>> entries;
  for (const auto& [key, original] : value.items()) {
    Result<std::string> text = read_string(original);
    if (!text) return fail(text.error());
    entries.emplace(key, std::move(*text));
  }
  return entries;
}

Result<std::vector<ReplacementOverride>> read_custom(const Json& value) {
  if (!value.is_array()) return fail(ErrorKind::Format, "custom: expected an array");
  std::vector<ReplacementOverride> custom;
  custom.reserve(value.size());
  for (const Json& triple : value) {
    if (!triple.is_array() || triple.size() != 3) {
      return fail(ErrorKind::Format, "custom: expected [kind, original, replacement]");
    }
    Result<Kind> kind = read_kind(triple[0]);
    if (!kind) return fail(kind.error());
    Result<std::string> original = read_string(triple[1]);
    if (!original) return fail(original.error());
    Result<std::string> replacement = read_string(triple[2]);
    if (!replacement) return fail(replacement.error());
    custom.push_back({std::move(*original), *kind, std::move(*replacement)});
  }
  return custom;
}

// The record's fields, in the order of its array form.
constexpr std::array<FieldSpec, 3> kMappingFields = {{
    {"entries", true},
    {"style", false},
    {"custom", false},
}};

Result<Mapping> read_mapping(const JsonDocument& doc) {
  Result<RecordFields> fields = RecordFields::locate(doc.value, "Mapping", kMappingFields, &doc);
  if (!fields) return fail(fields.error());
  Mapping mapping;
  Result<std::map<std::string, std::string, std::less<>>> entries = read_entries(*fields->get(0));
  if (!entries) return fail(entries.error());
  mapping.entries = std::move(*entries);
  if (const Json* style = fields->get(1)) {
    Result<Style> read = read_style(*style);
    if (!read) return fail(read.error());
    mapping.style = *read;
  }
  if (const Json* custom = fields->get(2)) {
    Result<std::vector<ReplacementOverride>> read = read_custom(*custom);
    if (!read) return fail(read.error());
    mapping.custom = std::move(*read);
  }
  return mapping;
}

}  // namespace

std::string mapping_file_text(const MaskSession& session) {
  Json custom = Json::array();
  for (const ReplacementOverride& o : session.custom) {
    custom.push_back(Json::array({kind_name(o.kind), o.original, o.replacement}));
  }
  Json entries = Json::object();
  for (const auto& [key, original] : session.entries) entries[key] = original;
  Json file = Json::object();
  file["app"] = kMappingFileApp;
  file["custom"] = std::move(custom);
  file["entries"] = std::move(entries);
  file["version"] = kMappingFileVersion;
  return write_compact(file);
}

Result<Mapping> parse_mapping(std::string_view text) {
  Result<JsonDocument> doc = parse_json(text);
  Result<Mapping> mapping = doc ? read_mapping(*doc) : fail(doc.error());
  if (!mapping) return fail(ErrorKind::Format, std::string(kMappingNotOurs));
  return mapping;
}

Result<void> write_mapping_text(const std::filesystem::path& path, std::string_view text) {
  Result<void> written = write_file_atomically(path, text);
  if (!written) return fail(save_failed(written.error()));
  return {};
}

Result<void> write_mapping_file(const std::filesystem::path& path, const MaskSession& session) {
  return write_mapping_text(path, mapping_file_text(session));
}

Result<Mapping> read_mapping_file(const std::filesystem::path& path) {
  Result<std::string> bytes = read_file(path);
  if (!bytes) return fail(read_failed(bytes.error()));
  if (!utf8_valid(*bytes)) {
    return fail(read_failed(make_error(ErrorKind::Io, system_error_text(EILSEQ))));
  }
  return parse_mapping(*bytes);
}

}  // namespace kovra
