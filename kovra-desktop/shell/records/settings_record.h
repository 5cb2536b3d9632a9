// The user's settings: the record `Settings` and its one stored copy, `settings.json` in the
// per-user application data folder. The running state keeps only what applying the settings
// pushes into it; every reader loads the file again.
//
// The file is the indented layout of the record, all ten keys in field order, no byte-order mark
// and no final line feed:
//   {
//     "auto_update": true,
//     "disabled_kinds": [
//       "Region"
//     ],
//     "scheme": "general",
//     …
//     "auto_report": true
//   }
// Reading follows the record rules of base/record_reader.h (object or array form; `auto_update`
// required, the other nine fields defaulted; unknown keys dropped; in a file a known key given
// twice, a value of the wrong type, an unknown name, trailing text or a byte-order mark make the
// whole text invalid). Loading never fails: an unusable file yields the default record. Every load
// runs the one-time kind migration (`adopt_new_kinds`, engine/schemes.h) and writes its result back
// when it changed something, unless the file was there but unusable; such a file is left alone
// until the user saves, and the save first keeps it beside the new one as a backup
// ("settings.json.bak", or "settings.json.bak.2", … when that name is taken).
//
// Files are written through `write_file_atomically`, so a concurrent reader (the error-report
// task) never sees a half-written file. Stateless functions; safe from any thread.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kovra/error.h"
#include "kovra/json_record.h"
#include "kovra/kinds.h"
#include "records/rule_records.h"

namespace kovra {

// The file's name inside the application data folder.
inline constexpr std::string_view kSettingsFileName = "settings.json";
// The largest settings file that is read or written. A larger file is unusable on reading, and a
// record whose text would be larger is not saved, so that what was saved can always be read back.
inline constexpr std::size_t kSettingsFileMaxBytes = std::size_t{16} << 20;

// The persisted user settings. Default-constructed it is the default record (before migration).
// The scheme of a settings file that names none.
inline constexpr std::string_view kDefaultScheme = "general";

struct Settings {
  bool auto_update = true;               // the page checks for updates after start
  std::vector<Kind> disabled_kinds;      // kinds switched off in the recognition scope
  std::string scheme{kDefaultScheme};    // the scheme the page shows as current; not interpreted
  Style style = Style::Placeholder;      // the session's replacement style
  std::string whitelist;                 // words never replaced, one per line
  std::vector<CustomRule> custom_rules;  // the user's rules, in order
  std::vector<MyScheme> my_schemes;      // the user's saved schemes; stored only
  bool strict = false;                   // replace findings of source Unsure too
  std::vector<Kind> known_kinds;         // kinds the one-time migration has handled
  bool auto_report = true;               // queued automatic error reports may be sent

  friend bool operator==(const Settings&, const Settings&) = default;
};

// The record form, keys in field order (compact: the answer of `get_settings`).
OrderedJson record_json(const Settings& settings);

// The file's text: the indented layout of `record_json`.
std::string settings_file_text(const Settings& settings);

// Reads a record from a parsed value (the `settings` argument of `save_settings`, where repeated
// keys keep the last value) or, with `place`, from a parsed file. Errors as in base/record_reader.h
// ("missing field `auto_update`", "invalid length 0, expected struct Settings with 10 elements").
Result<Settings> settings_from_json(const Json& value, const JsonPlace& place = {});

// Reads a record from a file's text: one JSON value with only JSON white space around it; keys
// given twice fail.
Result<Settings> parse_settings(std::string_view text);

// Where a loaded record came from.
enum class SettingsOrigin {
  File,      // a valid file
  NoFile,    // no folder could be resolved, or the file does not exist
  Unusable,  // the file exists but could not be read, was not UTF-8 or not a valid record
};

struct LoadedSettings {
  Settings settings;  // after the migration
  SettingsOrigin origin = SettingsOrigin::NoFile;
};

// Loads the record from `path` (none when the application data folder cannot be resolved): the
// file's record, or the default record when there is no usable file; then runs the kind migration
// and, when it changed the record and the file was valid or missing, writes the record back
// (failures ignored). Never fails.
LoadedSettings load_settings_file(const std::optional<std::filesystem::path>& path);

// `load_settings_file` answering only the record.
Settings load_settings(const std::optional<std::filesystem::path>& path);

// Writes the record to `path` in the file form: creates the missing folders, keeps an existing
// file that is not a valid settings text as a backup (renamed beside it), then replaces the file
// atomically. Fails with an `Io` error whose message is the system's text for the failure, or
// "没有保存：文件太大，超过 16 MB" when the text would exceed `kSettingsFileMaxBytes`; the file
// is then untouched.
Result<void> store_settings(const std::filesystem::path& path, const Settings& settings);

// What `save_settings` does after applying the record: writes it with `store_settings` to `path`,
// the settings file of the application data folder. Fails with "找不到应用数据目录"
// (messages::kNoAppDataFolder) when there is no path, else with the system's text of a failed
// folder creation or write (no prefix).
Result<void> write_settings(const std::optional<std::filesystem::path>& path,
                            const Settings& settings);

}  // namespace kovra
