// Folder resolution: environment overrides, XDG variables, the home-folder fallback and the
// resource folder beside the executable.
#include "app/folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace kovra {
namespace {

namespace fs = std::filesystem;

using Variables = std::map<std::string, std::string>;

Environment table(const Variables& vars) {
  // The map is captured by value because the returned function outlives the call. An absent
  // variable gives nullopt and one set to nothing gives an empty string, so the cases can tell the
  // two apart.
  return [vars](std::string_view name) -> std::optional<std::string> {
    // The map is keyed by std::string and its find does not accept a string_view, hence the
    // temporary.
    auto it = vars.find(std::string(name));
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

std::string show(const std::optional<fs::path>& path) {
  // Gives an unknown path a readable form, so one string comparison covers both known and unknown
  // results.
  return path ? path->string() : std::string("<none>");
}

TEST(Folders, DataLogAndUserFilesFromTheEnvironment) {
  struct Case {
    const char* what;
    Variables vars;
    std::optional<fs::path> data;
    std::optional<fs::path> logs;
  };
  // The data folder comes from KOVRA_DATA_DIR, else XDG_DATA_HOME, else HOME. An override is used
  // as it stands, while the other two get the application's folder name appended. In the "empty
  // override" case the data folder is found through XDG, but the logs have neither a variable nor
  // a home folder to start from and stay unknown.
  const Case cases[] = {
      {"xdg variables",
       {{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/d"}, {"XDG_STATE_HOME", "/s"}},
       fs::path("/d/app.kovra.vadavodoraz"),
       fs::path("/s/app.kovra.vadavodoraz/logs")},
      {"home fallback",
       {{"HOME", "/home/u"}},
       fs::path("/home/u/.local/share/app.kovra.vadavodoraz"),
       fs::path("/home/u/.local/state/app.kovra.vadavodoraz/logs")},
      {"empty and relative xdg values are ignored",
       {{"HOME", "/home/u"}, {"XDG_DATA_HOME", ""}, {"XDG_STATE_HOME", "rel/state"}},
       fs::path("/home/u/.local/share/app.kovra.vadavodoraz"),
       fs::path("/home/u/.local/state/app.kovra.vadavodoraz/logs")},
      {"direct overrides win",
       {{"HOME", "/home/u"},
        {"XDG_DATA_HOME", "/d"},
        {"KOVRA_DATA_DIR", "/tmp/data"},
        {"KOVRA_LOG_DIR", "/tmp/logs"}},
       fs::path("/tmp/data"),
       fs::path("/tmp/logs")},
      {"empty override is unset",
       {{"KOVRA_DATA_DIR", ""}, {"XDG_DATA_HOME", "/d"}},
       fs::path("/d/app.kovra.vadavodoraz"),
       std::nullopt},
      {"nothing known", {}, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const Environment env = table(c.vars);
    EXPECT_EQ(show(app_data_dir(env)), show(c.data)) << c.what;
    EXPECT_EQ(show(app_log_dir(env)), show(c.logs)) << c.what;
    // Both files follow the data folder, so when that is unknown their paths are unknown too, not
    // relative to the working directory.
    EXPECT_EQ(show(settings_path(env)), show(c.data ? *c.data / "settings.json" : c.data))
        << c.what;
    EXPECT_EQ(show(dict_path(env)), show(c.data ? *c.data / "dict.txt" : c.data)) << c.what;
  }
}

TEST(Folders, ResourceFolder) {
  struct Case {
    const char* what;
    Variables vars;
    std::optional<fs::path> executable;
    std::optional<fs::path> expected;
  };
  // The override is looked at first and needs no executable. A bare name such as "kovra" has an
  // empty parent path, which must come out as unknown and not as an empty folder.
  const Case cases[] = {
      {"beside the executable", {}, fs::path("/opt/kovra/bin/kovra"), fs::path("/opt/kovra/bin")},
      {"override",
       {{"KOVRA_RESOURCE_DIR", "/res"}},
       fs::path("/opt/kovra/kovra"),
       fs::path("/res")},
      {"override without executable",
       {{"KOVRA_RESOURCE_DIR", "/res"}},
       std::nullopt,
       fs::path("/res")},
      {"executable unknown", {}, std::nullopt, std::nullopt},
      {"bare executable name has no folder", {}, fs::path("kovra"), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(show(app_resource_dir(table(c.vars), c.executable)), show(c.expected)) << c.what;
  }
}

TEST(Folders, ProcessDefaultsReadTheRealEnvironmentAndExecutable) {
  const std::optional<fs::path> exe = current_executable();
  // Has to stop the test on failure, because the path is dereferenced below.
  ASSERT_TRUE(exe.has_value());
  EXPECT_TRUE(fs::exists(*exe));
  ::setenv("KOVRA_DATA_DIR", "/tmp/kovra-state-test-data", 1);
  // Called without an argument, settings_path uses the process environment, so it must see the
  // variable just set. The variable is removed right afterwards because it would affect every
  // later test in the process.
  EXPECT_EQ(show(settings_path()), "/tmp/kovra-state-test-data/settings.json");
  ::unsetenv("KOVRA_DATA_DIR");
  // An override set by whoever runs the tests would win over the executable's folder, so the
  // comparison makes sense only without one.
  if (!process_environment("KOVRA_RESOURCE_DIR")) {
    EXPECT_EQ(show(app_resource_dir()), exe->parent_path().string());
  }
}

}  // namespace
}  // namespace kovra
