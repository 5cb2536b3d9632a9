// The folders of the application on this desktop, and the paths of the user's files in them:
// - data folder: `$XDG_DATA_HOME/app.kovra.vadavodoraz` (`~/.local/share/…` when XDG_DATA_HOME is
//   unset, empty or relative); holds settings.json and dict.txt;
// - log folder: `$XDG_STATE_HOME/app.kovra.vadavodoraz/logs` (`~/.local/state/…` likewise); holds
//   kovra.log and pending-errors.json;
// - resource folder: the folder of the running executable; holds `models` and, in some
//   installations, the PDF library.
// Each folder can be set directly by its own environment variable (tests, portable set-ups); a
// set, non-empty value is used as it is.
//
// Every function reads the environment through an `Environment` lookup, so tests pass a table of
// their own instead of changing the process environment. Nothing is created on disk here.
// Stateless; safe from any thread (the process environment is only read).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kovra {

// The application identifier: the name of the per-user data and log folders.
inline constexpr std::string_view kAppIdentifier = "app.kovra.vadavodoraz";
// The log folder's name inside the application's state folder.
inline constexpr std::string_view kLogFolderName = "logs";
// The user's word-list file inside the data folder (settings.json: records/settings_record.h).
inline constexpr std::string_view kDictFileName = "dict.txt";

// Variables that set a folder directly.
inline constexpr std::string_view kDataDirVariable = "KOVRA_DATA_DIR";
inline constexpr std::string_view kLogDirVariable = "KOVRA_LOG_DIR";
inline constexpr std::string_view kResourceDirVariable = "KOVRA_RESOURCE_DIR";

// Looks up one environment variable: its value, or none when it is not set.
using Environment = std::function<std::optional<std::string>(std::string_view name)>;

// The process environment (`getenv`).
std::optional<std::string> process_environment(std::string_view name);

// The path of the running executable (`/proc/self/exe`), or none when it cannot be read.
std::optional<std::filesystem::path> current_executable();

// The data folder, or none when neither KOVRA_DATA_DIR, a usable XDG_DATA_HOME nor HOME is set.
std::optional<std::filesystem::path> app_data_dir(const Environment& env = process_environment);

// The log folder, or none when neither KOVRA_LOG_DIR, a usable XDG_STATE_HOME nor HOME is set.
std::optional<std::filesystem::path> app_log_dir(const Environment& env = process_environment);

// The resource folder: KOVRA_RESOURCE_DIR when set, else the folder holding `executable`; none
// when neither is known.
std::optional<std::filesystem::path> app_resource_dir(
    const Environment& env, const std::optional<std::filesystem::path>& executable);

// The resource folder of this process (process environment, current executable).
std::optional<std::filesystem::path> app_resource_dir();

// "settings.json" in the data folder, or none when the data folder cannot be determined.
std::optional<std::filesystem::path> settings_path(const Environment& env = process_environment);

// "dict.txt" in the data folder, or none when the data folder cannot be determined.
std::optional<std::filesystem::path> dict_path(const Environment& env = process_environment);

}  // namespace kovra
