/*
 * Converts the settings record to JSON text and back and manages its copy on disk. A save builds
 * ordered JSON, indents it, checks the size, moves an unusable old file aside and replaces the
 * file atomically. A load parses the text or falls back to the default record, then runs the kind
 * migration, which may itself trigger a save. `parse_settings` decides both what a load accepts
 * and what a save may overwrite without a backup.
 */
#include "records/settings_record.h"

#include <array>
#include <string>
#include <system_error>
#include <utility>

#include "kovra/engine.h"
#include "kovra/files.h"
#include "kovra/kind_json.h"
#include "kovra/text.h"
#include "records/messages.h"

namespace kovra {
namespace {

OrderedJson kinds_json(const std::vector<Kind>& kinds) {
  OrderedJson out = OrderedJson::array();
  for (const Kind kind : kinds) out.push_back(kind_name(kind));
  return out;
}

// Whether `path` holds a text that reads as a valid record.
bool holds_valid_settings(const std::filesystem::path& path) {
  // A failed read, such as for a file over the size limit, counts as not valid too, so a save
  // backs that file up.
  Result<std::string> text = read_utf8_file(path, kSettingsFileMaxBytes);
  return text && parse_settings(*text).has_value();
}

// Moves an existing file at `path` that is not a valid settings text aside, so that replacing it
// loses nothing the user might still want.
Result<void> keep_unusable_file(const std::filesystem::path& path) {
  // A missing or valid file needs no backup; a failed move is returned so that the caller stops.
  if (!file_present(path) || holds_valid_settings(path)) return {};
  Result<std::filesystem::path> kept = keep_aside(path);
  if (!kept) return fail(kept.error());
  return {};
}

}  // namespace

OrderedJson record_json(const Settings& settings) {
  // Insertion order becomes the key order of the file and matches the reader table in
  // `settings_from_json`; a new field belongs in both, at the same place.
  OrderedJson out = OrderedJson::object();
  out["auto_update"] = settings.auto_update;
  out["disabled_kinds"] = kinds_json(settings.disabled_kinds);
  out["scheme"] = settings.scheme;
  out["style"] = style_name(settings.style);
  out["whitelist"] = settings.whitelist;
  OrderedJson rules = OrderedJson::array();
  for (const CustomRule& rule : settings.custom_rules) rules.push_back(record_json(rule));
  out["custom_rules"] = std::move(rules);
  OrderedJson schemes = OrderedJson::array();
  for (const MyScheme& scheme : settings.my_schemes) schemes.push_back(record_json(scheme));
  out["my_schemes"] = std::move(schemes);
  out["strict"] = settings.strict;
  out["known_kinds"] = kinds_json(settings.known_kinds);
  out["auto_report"] = settings.auto_report;
  return out;
}

std::string settings_file_text(const Settings& settings) {
  return write_indented(record_json(settings));
}

Result<Settings> settings_from_json(const Json& value, const JsonPlace& place) {
  Settings settings;
  // Each entry fills the local `settings`, whose initial values stand for absent optional keys;
  // the flag marks a required key, here only `auto_update`.
  const std::array<RecordFieldReader, 10> fields{{
      field_into("auto_update", true, settings.auto_update, bool_from_json),
      field_into("disabled_kinds", false, settings.disabled_kinds, kinds_from_json),
      field_into("scheme", false, settings.scheme, text_from_json),
      field_into("style", false, settings.style, style_from_json),
      field_into("whitelist", false, settings.whitelist, text_from_json),
      field_into("custom_rules", false, settings.custom_rules, custom_rules_from_json),
      field_into("my_schemes", false, settings.my_schemes, my_schemes_from_json),
      field_into("strict", false, settings.strict, bool_from_json),
      field_into("known_kinds", false, settings.known_kinds, kinds_from_json),
      field_into("auto_report", false, settings.auto_report, bool_from_json),
  }};
  Result<void> read = read_record(value, place, "Settings", fields);
  if (!read) return std::unexpected(std::move(read.error()));
  return settings;
}

Result<Settings> parse_settings(std::string_view text) {
  Result<JsonDocument> doc = parse_json(text);
  if (!doc) return std::unexpected(std::move(doc.error()));
  return settings_from_json(doc->value, JsonPlace{&*doc, ""});
}

LoadedSettings load_settings_file(const std::optional<std::filesystem::path>& path) {
  LoadedSettings loaded;
  if (path) {
    if (file_present(*path)) {
      // Assumed until both the read and the parse succeed, so either failure leaves the default
      // record marked `Unusable`.
      loaded.origin = SettingsOrigin::Unusable;
      Result<std::string> text = read_utf8_file(*path, kSettingsFileMaxBytes);
      if (text) {
        Result<Settings> settings = parse_settings(*text);
        if (settings) {
          loaded.settings = std::move(*settings);
          loaded.origin = SettingsOrigin::File;
        }
      }
    }
  }
  Settings& settings = loaded.settings;
  const bool changed = adopt_new_kinds(settings.disabled_kinds, settings.known_kinds);
  // An unusable file is skipped, since storing would move it aside during a mere load; with a path
  // but no file, a changed record creates the first one.
  if (changed && path && loaded.origin != SettingsOrigin::Unusable) {
    (void)store_settings(*path, settings);  // a failed write still answers the migrated record
  }
  return loaded;
}

Settings load_settings(const std::optional<std::filesystem::path>& path) {
  return load_settings_file(path).settings;
}

Result<void> store_settings(const std::filesystem::path& path, const Settings& settings) {
  std::error_code ec;
  if (path.has_parent_path()) {
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return fail(ErrorKind::Io, ec.message());
  }
  const std::string text = settings_file_text(settings);
  // Checked before the backup step, so a refused save leaves the old file in place. The limit is
  // 16777216 bytes: that size passes, one more fails.
  if (text.size() > kSettingsFileMaxBytes) {
    return fail(ErrorKind::Io, std::string(messages::kNotSavedPrefix) +
                                   file_too_large_text(kSettingsFileMaxBytes));
  }
  // The old file must be moved aside before the write replaces it; if that fails, nothing is
  // written.
  Result<void> kept = keep_unusable_file(path);
  if (!kept) return kept;
  return write_file_atomically(path, text);
}

Result<void> write_settings(const std::optional<std::filesystem::path>& path,
                            const Settings& settings) {
  if (!path) return fail(ErrorKind::Io, std::string(messages::kNoAppDataFolder));
  return store_settings(*path, settings);
}

}  // namespace kovra
