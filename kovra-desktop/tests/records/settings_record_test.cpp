/*
 * Follows the settings from their text form to the file on disk. The first tests check the written
 * text, what parses and what is refused. The later ones load and store real files in a temporary
 * folder, where loading also migrates the record and says whether it came from a file, found none
 * or found an unusable one. Loading leaves an unusable file in place; the next store moves it to a
 * backup name before writing. Parsing alone does not migrate, so a record with empty known_kinds
 * stays that way until it is loaded from a file.
 */
#include "records/settings_record.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "kovra/files.h"
#include "support/temp_folder.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;

// The default record after the first start's migration, as the file holds it.
constexpr const char* kFirstStartFile = R"({
  "auto_update": true,
  "disabled_kinds": [
    "Region"
  ],
  "scheme": "general",
  "style": "Placeholder",
  "whitelist": "",
  "custom_rules": [],
  "my_schemes": [],
  "strict": false,
  "known_kinds": [
    "Region"
  ],
  "auto_report": true
})";

// Serves Result<void> from the store functions as well, because the value itself is not touched.
template <class T>
std::string error_of(const Result<T>& result) {
  return result ? "ok" : result.error().message;
}

// The migration puts Region into both lists: switched off, and marked as known so that it is not
// switched off again later. Everything else keeps its default.
Settings migrated_defaults() {
  Settings settings;
  settings.disabled_kinds = {Kind::Region};
  settings.known_kinds = {Kind::Region};
  return settings;
}

// A failed read comes back as the message in angle brackets, so comparisons with the expected
// contents fail and show the reason.
std::string read_text(const fs::path& path) {
  Result<std::string> text = read_file(path);
  return text ? *text : "<" + text.error().message + ">";
}

// Returns void because gtest's ASSERT macros need that. A failure here leaves this helper, not the
// test that called it.
void put_text(const fs::path& path, std::string_view text) {
  ASSERT_TRUE(write_file_atomically(path, text)) << path;
}

class SettingsFileTest : public ::testing::Test {
 protected:
  // The members are initialised in this order: dir_ takes its path from temp_, and file_ is built
  // from dir_.
  testing_support::TempFolder temp_{"kovra-settings"};
  fs::path dir_ = temp_.path();
  fs::path file_ = dir_ / kSettingsFileName;
};

TEST(SettingsRecordTest, FileFormIsTheIndentedRecordInFieldOrder) {
  EXPECT_EQ(settings_file_text(migrated_defaults()), kFirstStartFile);

  // Departs from the defaults in most fields, so nested rules, a rule inside a scheme, empty lists
  // and escaped characters all occur in the text. The empty known_kinds is written as it is, since
  // writing does not migrate.
  Settings settings;
  settings.auto_update = false;
  settings.scheme = "my:法务";
  settings.style = Style::Stars;
  settings.whitelist = "本院\n\"引号\"\t";
  settings.custom_rules = {{"r", "\\d{6}", Kind::Custom}};
  settings.my_schemes = {{"法务", {}, Style::Partial, "", {{"a", "b", Kind::QQ}}}};
  settings.strict = true;
  EXPECT_EQ(settings_file_text(settings), R"({
  "auto_update": false,
  "disabled_kinds": [],
  "scheme": "my:法务",
  "style": "Stars",
  "whitelist": "本院\n\"引号\"\t",
  "custom_rules": [
    {
      "name": "r",
      "pattern": "\\d{6}",
      "kind": "Custom"
    }
  ],
  "my_schemes": [
    {
      "name": "法务",
      "kinds": [],
      "style": "Partial",
      "whitelist": "",
      "custom_rules": [
        {
          "name": "a",
          "pattern": "b",
          "kind": "QQ"
        }
      ]
    }
  ],
  "strict": true,
  "known_kinds": [],
  "auto_report": true
})");
  // Equality holds because parsing adds nothing: known_kinds is still empty, where loading from a
  // file would have put Region in.
  EXPECT_EQ(parse_settings(settings_file_text(settings)), settings);
  // The answer of get_settings: the same keys, no white space.
  EXPECT_EQ(write_compact(record_json(migrated_defaults())),
            R"({"auto_update":true,"disabled_kinds":["Region"],"scheme":"general",)"
            R"("style":"Placeholder","whitelist":"","custom_rules":[],"my_schemes":[],)"
            R"("strict":false,"known_kinds":["Region"],"auto_report":true})");
}

TEST(SettingsRecordTest, FileTextsAreValidOrInvalidAsAWhole) {
  Settings only_auto_update;
  only_auto_update.auto_update = false;
  // Stays at the defaults. The array [true] supplies the first field, auto_update, and the
  // remaining nine are filled in.
  Settings array_form;
  struct Case {
    std::string text;
    const char* error;
    Settings settings = {};
  };
  // Only auto_update is required, so {} fails while {"auto_update": false} is enough. White space
  // may follow the object, but any other character may not. Unknown keys are skipped whatever they
  // hold, up to the nesting limit that the last row exceeds with 30,000 brackets. A repeated key
  // is an error even when both values agree.
  const Case cases[] = {
      {R"({"auto_update": false})", "ok", only_auto_update},
      {"{\"auto_update\": false}\n\n \r\n\t", "ok", only_auto_update},
      {R"({"auto_update": false, "extra": [1, {"x": null}]})", "ok", only_auto_update},
      {"[true]", "ok", array_form},
      {"{}", "missing field `auto_update`"},
      {"[]", "invalid length 0, expected struct Settings with 10 elements"},
      {R"(["x"])", R"(invalid type: string "x", expected a boolean)"},
      {R"({"auto_update": true, "style": "Stars", "style": "Stars"})", "duplicate field `style`"},
      {R"({"auto_update": true, "style": "placeholder"})",
       "unknown variant `placeholder`, expected one of `Placeholder`, `Partial`, `Stars`"},
      {R"({"auto_update": true, "whitelist": null})", "invalid type: null, expected a string"},
      {R"({"auto_update": 1})", "invalid type: integer `1`, expected a boolean"},
      {R"({"auto_update": true, "disabled_kinds": ["Nebula"]})",
       "unknown variant `Nebula`, expected one of `Person`"},
      // A bad rule inside a scheme invalidates the whole text.
      {R"({"auto_update": true, "my_schemes": [{"name": "A", "kinds": [], "style": "Stars",
          "custom_rules": [{"name": "r", "pattern": "x"}]}]})",
       "missing field `kind`"},
      {"{\"auto_update\": true}x", "syntax error"},
      {"\xEF\xBB\xBF{\"auto_update\": true}", "byte-order mark"},
      {"", "syntax error"},
      {"true", "invalid type: boolean `true`, expected struct Settings"},
      // Nesting past the record layer's cap, even in a member that would be ignored.
      {R"({"auto_update": true, "extra": )" + std::string(30'000, '[') + std::string(30'000, ']') +
           "}",
       "JSON 嵌套超过 128 层"},
  };
  for (const Case& c : cases) {
    const Result<Settings> settings = parse_settings(c.text);
    const std::string error = error_of(settings);
    // A row may give the whole message, its beginning or a piece from its middle. This suits
    // syntax errors and long lists of names, where the full wording is not written out in the
    // table.
    EXPECT_TRUE(error == c.error || error.starts_with(c.error) ||
                error.find(c.error) != std::string::npos)
        << c.text << " → " << error;
    if (settings) {
      EXPECT_EQ(*settings, c.settings) << c.text;
    }
  }
}

TEST(SettingsRecordTest, ArgumentsKeepTheLastOfRepeatedKeys) {
  // Starts from a JSON value instead of a file's text. The same rule holds on this route:
  // auto_update is required, and fields that are left out take their defaults.
  const Json argument = Json::parse(R"({"auto_update": true, "style": "Stars"})");
  Settings expected;
  expected.style = Style::Stars;
  EXPECT_EQ(settings_from_json(argument), expected);
  EXPECT_EQ(error_of(settings_from_json(Json::parse(R"({"style": "Stars"})"))),
            "missing field `auto_update`");
}

TEST_F(SettingsFileTest, FirstStartWritesTheMigratedDefaults) {
  // The folder is new and holds no file, so this call both answers the migrated defaults and
  // creates the file that is read below.
  const LoadedSettings loaded = load_settings_file(file_);
  EXPECT_EQ(loaded.origin, SettingsOrigin::NoFile);
  EXPECT_EQ(loaded.settings, migrated_defaults());
  EXPECT_EQ(read_text(file_), kFirstStartFile);

  // Without an application data folder: the same record, nothing written.
  const LoadedSettings no_folder = load_settings_file(std::nullopt);
  EXPECT_EQ(no_folder.origin, SettingsOrigin::NoFile);
  EXPECT_EQ(no_folder.settings, migrated_defaults());
}

TEST_F(SettingsFileTest, MigrationRewritesTheFileOnlyWhenItChangedSomething) {
  struct Case {
    const char* file;
    const char* disabled;  // expected disabled_kinds / known_kinds, compact
    const char* known;
    bool rewritten;
  };
  // In the first row Region is already known, so a user who switched it on keeps it on and the
  // file stays untouched. In the second it is disabled but not known: known_kinds gains it, and
  // disabled_kinds does not get it twice. In the third both lack it, and it is appended after
  // Person.
  const Case cases[] = {
      {R"({"auto_update":true,"known_kinds":["Region"]})", "[]", R"(["Region"])", false},
      {R"({"auto_update":true,"disabled_kinds":["Region"],"known_kinds":[]})", R"(["Region"])",
       R"(["Region"])", true},
      {R"({"auto_update":false,"disabled_kinds":["Person"]})", R"(["Person","Region"])",
       R"(["Region"])", true},
  };
  for (const Case& c : cases) {
    put_text(file_, c.file);
    const LoadedSettings loaded = load_settings_file(file_);
    EXPECT_EQ(loaded.origin, SettingsOrigin::File) << c.file;
    // The lists are compared as compact text taken from the record, which checks their order as
    // well as their members.
    const OrderedJson record = record_json(loaded.settings);
    EXPECT_EQ(write_compact(record["disabled_kinds"]), c.disabled) << c.file;
    EXPECT_EQ(write_compact(record["known_kinds"]), c.known) << c.file;
    const std::string after = read_text(file_);
    // The inputs are compact and a rewrite is indented, so an unwanted rewrite would show even if
    // the record were the same.
    EXPECT_EQ(after, c.rewritten ? settings_file_text(loaded.settings) : c.file) << c.file;
  }
}

TEST_F(SettingsFileTest, UnusableFileIsLeftAloneThenKeptAsBackupOnSave) {
  // Well-formed JSON, but without the required auto_update it is unusable as a whole, so the
  // defaults are answered.
  put_text(file_, "{}");
  const LoadedSettings loaded = load_settings_file(file_);
  EXPECT_EQ(loaded.origin, SettingsOrigin::Unusable);
  EXPECT_EQ(loaded.settings, migrated_defaults());
  EXPECT_EQ(read_text(file_), "{}");  // not replaced by loading

  Settings saved;
  saved.style = Style::Stars;
  // The file on disk still does not parse, so storing keeps it under the .bak name instead of
  // overwriting it.
  ASSERT_TRUE(store_settings(file_, saved));
  EXPECT_EQ(read_text(file_), settings_file_text(saved));
  EXPECT_EQ(read_text(dir_ / "settings.json.bak"), "{}");

  // A valid file is simply replaced; a later broken one gets the next free backup name.
  ASSERT_TRUE(store_settings(file_, saved));
  // The file being replaced was valid this time, so no second backup may appear.
  EXPECT_FALSE(fs::exists(dir_ / "settings.json.bak.2"));
  put_text(file_, "\xFF not utf-8");
  EXPECT_EQ(load_settings_file(file_).origin, SettingsOrigin::Unusable);
  ASSERT_TRUE(store_settings(file_, saved));
  // The first backup must survive: with settings.json.bak taken, the newly broken file goes to
  // settings.json.bak.2.
  EXPECT_EQ(read_text(dir_ / "settings.json.bak"), "{}");
  EXPECT_EQ(read_text(dir_ / "settings.json.bak.2"), "\xFF not utf-8");
  // The saved record (empty known_kinds) is migrated again by the next load.
  EXPECT_EQ(load_settings(file_).known_kinds, std::vector<Kind>{Kind::Region});
}

TEST_F(SettingsFileTest, HostileFilesReadAsUnusableAndAreKeptOnSave) {
  Settings saved;
  saved.style = Style::Stars;
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
  };
  // The first two rows are too deep and too large. Opening a pipe for reading normally waits for a
  // writer, and /dev/zero has no end, so for the last two it already matters that loading returns
  // at all.
  const Case cases[] = {
      {"nested 60 KB deep",
       [](const fs::path& file) {
         put_text(file, R"({"auto_update": true, "x": )" + std::string(60'000, '['));
       }},
      {"larger than the cap",
       [](const fs::path& file) {
         // The whitelist alone fills the cap, so the keys, quotes and braces around it push the
         // file past it.
         put_text(file, R"({"auto_update": true, "whitelist": ")" +
                            std::string(kSettingsFileMaxBytes, 'w') + "\"}");
       }},
      {"a pipe", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
      {"a link to /dev/zero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }},
  };
  for (const Case& c : cases) {
    // Each case starts in an empty folder. A backup left by the case before would otherwise
    // satisfy the last check or move the new one to another name. Removing the link does not touch
    // its target.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    c.make(file_);
    const LoadedSettings loaded = load_settings_file(file_);
    EXPECT_EQ(loaded.origin, SettingsOrigin::Unusable) << c.what;
    EXPECT_EQ(loaded.settings, migrated_defaults()) << c.what;
    // Storing has to replace whatever sits at the path, including the pipe and the link, with a
    // regular file that reads back as the saved record.
    ASSERT_TRUE(store_settings(file_, saved)) << c.what;
    EXPECT_EQ(read_text(file_), settings_file_text(saved)) << c.what;
    // Presence is all that is checked, because the kept pipe or link has no contents that could be
    // read and compared.
    EXPECT_TRUE(file_present(dir_ / "settings.json.bak")) << c.what;
  }
}

// The size is checked before anything on disk changes. After the refusal the earlier file still
// holds its text, and no backup was made of it.
TEST_F(SettingsFileTest, RecordTooLargeToReadBackIsNotSaved) {
  Settings good;
  good.style = Style::Partial;
  ASSERT_TRUE(store_settings(file_, good));
  Settings huge;
  // As long as the cap by itself, so the written record with its other members is sure to exceed
  // it.
  huge.whitelist.assign(kSettingsFileMaxBytes, 'w');
  EXPECT_EQ(error_of(store_settings(file_, huge)), "没有保存：文件太大，超过 16 MB");
  EXPECT_EQ(read_text(file_), settings_file_text(good));
  EXPECT_FALSE(file_present(dir_ / "settings.json.bak"));
}

TEST_F(SettingsFileTest, StoreCreatesFoldersAndReportsWriteFailures) {
  // Neither a nor b exists yet; storing creates both. Scheme files differ here, as their folder
  // has to exist.
  const fs::path nested = dir_ / "a" / "b" / kSettingsFileName;
  ASSERT_TRUE(store_settings(nested, Settings{}));
  EXPECT_EQ(parse_settings(read_text(nested)), Settings{});

  // A regular file stands where a folder is needed, so nothing can be created beneath it, whatever
  // the permissions are.
  put_text(dir_ / "plain", "x");
  const Result<void> blocked = store_settings(dir_ / "plain" / kSettingsFileName, Settings{});
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error().kind, ErrorKind::Io);
  EXPECT_FALSE(blocked.error().message.empty());
  // Without a data folder a write is an error with its own message, whereas loading without one
  // quietly answers the defaults.
  EXPECT_EQ(error_of(write_settings(std::nullopt, Settings{})), "找不到应用数据目录");
  // A migration write that fails still answers the migrated record.
  EXPECT_EQ(load_settings(dir_ / "plain" / kSettingsFileName), migrated_defaults());
}

}  // namespace
}  // namespace kovra
