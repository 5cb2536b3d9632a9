// Folder resolution from the environment and the executable's location.
#include "app/folders.h"

#include <cstdlib>
#include <system_error>

#include "records/settings_record.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;

// The value of `name` when it is set and not empty.
std::optional<std::string> non_empty(const Environment& env, std::string_view name) {
  std::optional<std::string> value = env(name);
  if (!value || value->empty()) return std::nullopt;
  return value;
}

// An XDG base folder: the variable when it holds an absolute path (relative values are invalid
// and ignored), else HOME joined with `fallback`; none without either.
std::optional<fs::path> xdg_base(const Environment& env, std::string_view variable,
                                 std::string_view fallback) {
  if (std::optional<std::string> value = non_empty(env, variable)) {
    fs::path path(*value);
    if (path.is_absolute()) return path;
  }
  if (std::optional<std::string> home = non_empty(env, "HOME")) {
    return fs::path(*home) / fallback;
  }
  return std::nullopt;
}

// `variable` when set, else the application's folder under the XDG base folder.
std::optional<fs::path> app_folder(const Environment& env, std::string_view variable,
                                   std::string_view xdg_variable, std::string_view fallback) {
  if (std::optional<std::string> direct = non_empty(env, variable)) return fs::path(*direct);
  std::optional<fs::path> base = xdg_base(env, xdg_variable, fallback);
  if (!base) return std::nullopt;
  return *base / kAppIdentifier;
}

std::optional<fs::path> in_data_dir(const Environment& env, std::string_view file_name) {
  std::optional<fs::path> folder = app_data_dir(env);
  if (!folder) return std::nullopt;
  return *folder / file_name;
}

}  // namespace

std::optional<std::string> process_environment(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

std::optional<fs::path> current_executable() {
  std::error_code error;
  fs::path path = fs::read_symlink("/proc/self/exe", error);
  if (error || path.empty()) return std::nullopt;
  return path;
}

std::optional<fs::path> app_data_dir(const Environment& env) {
  return app_folder(env, kDataDirVariable, "XDG_DATA_HOME", ".local/share");
}

std::optional<fs::path> app_log_dir(const Environment& env) {
  if (std::optional<std::string> direct = non_empty(env, kLogDirVariable)) return fs::path(*direct);
  std::optional<fs::path> state = xdg_base(env, "XDG_STATE_HOME", ".local/state");
  if (!state) return std::nullopt;
  return *state / kAppIdentifier / kLogFolderName;
}

std::optional<fs::path> app_resource_dir(const Environment& env,
                                         const std::optional<fs::path>& executable) {
  if (std::optional<std::string> direct = non_empty(env, kResourceDirVariable)) {
    return fs::path(*direct);
  }
  if (!executable || !executable->has_parent_path()) return std::nullopt;
  return executable->parent_path();
}

std::optional<fs::path> app_resource_dir() {
  return app_resource_dir(process_environment, current_executable());
}

std::optional<fs::path> settings_path(const Environment& env) {
  return in_data_dir(env, kSettingsFileName);
}

std::optional<fs::path> dict_path(const Environment& env) {
  return in_data_dir(env, kDictFileName);
}

}  // namespace kovra
