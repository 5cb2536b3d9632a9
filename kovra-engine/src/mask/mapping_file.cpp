/*
 * Turns a session's mapping table into compact JSON text and back, and moves that text to and from
 * disk. Saving builds the whole text first, checks its size and then writes it atomically; loading
 * reads bounded UTF-8 bytes, parses them and fills a `Mapping` field by field. Failures travel as
 * `Result` values: disk errors get a save or read prefix, while every parsing error ends as one
 * fixed message.
 */
#include "kovra/mapping_file.h"

#include <array>
#include <cerrno>
#include <string>
#include <vector>

#include "kovra/files.h"
#include "kovra/json_record.h"
#include "kovra/kind_json.h"
#include "kovra/messages.h"
#include "kovra/text.h"

namespace kovra {
namespace {

// The result is always of kind `Io`, whatever kind the cause had; only the cause's message
// survives, after the prefix.
Error save_failed(const Error& error) {
  return make_error(ErrorKind::Io, std::string(kSaveFailed) + error.message);
}

Error read_failed(const Error& error) {
  return make_error(ErrorKind::Io, std::string(kReadFailed) + error.message);
}

// `entries`: an object whose member values are texts; a name repeated in the text keeps its
// last value (the parsed object holds only that one).
Result<std::map<std::string, std::string, std::less<>>> entries_from_json(const Json& value) {
  if (!value.is_object()) return fail(invalid_type_error(value, "a map"));
  std::map<std::string, std::string, std::less<>> entries;
  for (const auto& [key, original] : value.items()) {
    Result<std::string> text = text_from_json(original);
    if (!text) return fail(text.error());
    // `emplace` cannot meet an existing key here, because a parsed object holds each name once.
    entries.emplace(key, std::move(*text));
  }
  return entries;
}

// One element of `custom`: an array of exactly three values, [kind, original, replacement].
Result<ReplacementOverride> override_from_json(const Json& value) {
  if (!value.is_array()) return fail(invalid_type_error(value, "a sequence"));
  // Checked before indexing, so that `value[0]` to `value[2]` exist. An array of two gives
  // "invalid length 2, expected 3 elements in sequence".
  if (value.size() != 3) {
    return fail(ErrorKind::Format, "invalid length " + std::to_string(value.size()) +
                                       ", expected 3 elements in sequence");
  }
  Result<Kind> kind = kind_from_json(value[0]);
  if (!kind) return fail(kind.error());
  Result<std::string> original = text_from_json(value[1]);
  if (!original) return fail(original.error());
  Result<std::string> replacement = text_from_json(value[2]);
  if (!replacement) return fail(replacement.error());
  // The file puts the kind first, but the struct takes the original first, so the order changes
  // here.
  return ReplacementOverride{std::move(*original), *kind, std::move(*replacement)};
}

Result<std::vector<ReplacementOverride>> custom_from_json(const Json& value) {
  return read_list<ReplacementOverride>(
      value, {}, [](const Json& element, const JsonPlace&) { return override_from_json(element); });
}

// The record `Mapping` by the reading rules of the wire forms: an object (a field given twice
// fails) or an array of up to three values in the order entries, style, custom.
Result<Mapping> read_mapping(const JsonDocument& doc) {
  Mapping mapping;
  const std::array<RecordFieldReader, 3> fields{{
      field_into("entries", true, mapping.entries, entries_from_json),
      field_into("style", false, mapping.style, style_from_json),
      field_into("custom", false, mapping.custom, custom_from_json),
  }};
  Result<void> read = read_record(doc.value, JsonPlace{&doc, ""}, "Mapping", fields);
  if (!read) return fail(read.error());
  return mapping;
}

}  // namespace

std::string mapping_file_text(const MaskSession& session) {
  Json custom = Json::array();
  for (const ReplacementOverride& o : session.custom) {
    // Must keep the element order that `override_from_json` reads: kind, original, replacement.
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
  // The detailed cause is dropped here: broken JSON and a wrongly shaped record give the same
  // `Format` error.
  if (!mapping) return fail(ErrorKind::Format, std::string(kMappingNotOurs));
  return mapping;
}

Result<void> write_mapping_text(const std::filesystem::path& path, std::string_view text) {
  // A text of exactly the limit passes. `read_mapping_file` uses the same limit, so a larger file
  // could not be loaded again; refusing before the write leaves an existing file at `path`
  // untouched.
  if (text.size() > kMappingFileMaxBytes) {
    return fail(save_failed(make_error(ErrorKind::Io, file_too_large_text(kMappingFileMaxBytes))));
  }
  Result<void> written = write_file_atomically(path, text);
  if (!written) return fail(save_failed(written.error()));
  return {};
}

Result<void> write_mapping_file(const std::filesystem::path& path, const MaskSession& session) {
  return write_mapping_text(path, mapping_file_text(session));
}

Result<Mapping> read_mapping_file(const std::filesystem::path& path) {
  Result<std::string> bytes = read_utf8_file(path, kMappingFileMaxBytes);
  if (!bytes) return fail(read_failed(bytes.error()));
  // A parsing failure is passed on without the read prefix, since the bytes themselves were read.
  return parse_mapping(*bytes);
}

}  // namespace kovra
