/*
 * Saves and loads the settings through the commands and checks three places after each step: the
 * JSON answer, the settings file in the data folder, and the live state that the other commands
 * work with. Saving writes the record as given and applies it to the strict flag, the session and
 * the engine. Loading runs the kind migration and writes its result back, but applies nothing. The
 * failure tests differ in what remains: a rejected record changes nothing, while a record that
 * merely cannot be written is still applied.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "command_test_support.h"
#include "commands/messages.h"
#include "kovra/files.h"
#include "records/settings_record.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;
using testing_support::CommandTest;

class SettingsCommandsTest : public CommandTest {
 protected:
  fs::path settings_file() const { return data_dir_ / kSettingsFileName; }
  // A failed read comes back as the error message in angle brackets, so a comparison with the
  // expected text fails and shows the reason.
  std::string file_text() const {
    Result<std::string> text = read_file(settings_file());
    return text ? *text : "<" + text.error().message + ">";
  }
};

// What a first start answers: the default record after the kind migration.
constexpr std::string_view kFirstStartAnswer =
    R"({"auto_update":true,"disabled_kinds":["Region"],"scheme":"general",)"
    R"("style":"Placeholder","whitelist":"","custom_rules":[],"my_schemes":[],"strict":false,)"
    R"("known_kinds":["Region"],"auto_report":true})";

TEST_F(SettingsCommandsTest, FirstStartAnswersAndWritesTheMigratedDefaults) {
  EXPECT_EQ(answer("get_settings"), kFirstStartAnswer);
  // Starts from the default record and adds what the migration adds: Region is marked as known
  // and, being new, switched off.
  Settings expected;
  expected.disabled_kinds = {Kind::Region};
  expected.known_kinds = {Kind::Region};
  EXPECT_EQ(file_text(), settings_file_text(expected));
  EXPECT_TRUE(file_text().starts_with("{\n  \"auto_update\": true,\n"));
  // get_settings applies nothing.
  EXPECT_FALSE(state_.strict.load());
}

// The record differs from the defaults in nearly every field and lists its keys in the order the
// answer uses, so the text that went in can be compared directly with the text that comes out.
TEST_F(SettingsCommandsTest, SaveThenGetRoundTripsAndAppliesTheRecord) {
  const std::string record =
      R"({"auto_update":false,"disabled_kinds":["Region","Email"],"scheme":"my:合同",)"
      R"("style":"Stars","whitelist":"张三\n李四","custom_rules":[{"name":"工号",)"
      R"("pattern":"GH\\d{6}","kind":"OtherId"}],"my_schemes":[],"strict":true,)"
      R"("known_kinds":["Region"],"auto_report":false})";
  ASSERT_EQ(answer("save_settings", R"({"settings":)" + record + "}"), "null");
  EXPECT_EQ(answer("get_settings"), record);

  EXPECT_TRUE(state_.strict.load());
  EXPECT_EQ(state_.lock_session()->style, Style::Stars);
  {
    // The inner block ends the engine lock before detect is called below; a command that needs the
    // engine could not get it while this test still holds it.
    Locked<Engine> engine = state_.lock_engine();
    EXPECT_EQ(engine->disabled_kinds, (std::vector<Kind>{Kind::Region, Kind::Email}));
    EXPECT_EQ(engine->whitelist, (std::vector<std::string>{"张三", "李四"}));
    EXPECT_EQ(engine->custom_rules.size(), 1u);
  }
  // The custom rule is in use.
  CommandResult detected = call("detect", R"({"text":"工号GH123456"})");
  ASSERT_TRUE(detected) << detected.error();
  // GH\d{6} matches GH123456 and nothing else in the text is reported, so exactly one span comes
  // back, with the kind the rule names.
  ASSERT_EQ(detected->size(), 1u) << detected->dump();
  EXPECT_EQ((*detected)[0]["kind"], "OtherId");
}

// The saved record has no known_kinds, so the file gets an empty list and the unknown key "extra"
// is dropped. The next load finds Region missing from that list, adds it to both lists and
// rewrites the file, while the chosen style stays.
TEST_F(SettingsCommandsTest, SaveRunsNoMigrationButTheNextLoadDoes) {
  ASSERT_EQ(
      answer("save_settings", R"({"settings":{"auto_update":true,"style":"Stars","extra":1}})"),
      "null");
  const std::string saved = file_text();
  EXPECT_NE(saved.find("\"known_kinds\": []"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("extra"), std::string::npos) << saved;
  EXPECT_EQ(state_.lock_session()->style, Style::Stars);

  CommandResult loaded = call("get_settings");
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ((*loaded)["known_kinds"], OrderedJson::array({"Region"}));
  EXPECT_EQ((*loaded)["disabled_kinds"], OrderedJson::array({"Region"}));
  EXPECT_EQ((*loaded)["style"], "Stars");
  EXPECT_NE(file_text(), saved);
}

TEST_F(SettingsCommandsTest, InvalidRecordIsRejectedWithoutEffect) {
  struct Case {
    const char* args;
    const char* names;  // what the rejection text must mention
  };
  // Wherever a settings record is sent, it asks for strict mode, which is off by default. A record
  // applied before it was fully checked would therefore show in the flag. The cases cover a
  // missing required field, a style in the wrong case, a null where text belongs, and no record at
  // all.
  const Case cases[] = {
      {R"({"settings":{"style":"Stars","strict":true}})", "auto_update"},
      {R"({"settings":{"auto_update":true,"style":"stars","strict":true}})", "stars"},
      {R"({"settings":{"auto_update":true,"whitelist":null,"strict":true}})",
       "invalid type: null, expected a string"},
      {R"({})", "settings"},
  };
  for (const Case& c : cases) {
    const std::string rejection = error("save_settings", c.args);
    EXPECT_NE(rejection.find("save_settings"), std::string::npos) << c.args << ": " << rejection;
    EXPECT_NE(rejection.find(c.names), std::string::npos) << c.args << ": " << rejection;
    EXPECT_FALSE(state_.strict.load()) << c.args;
    EXPECT_EQ(state_.lock_session()->style, Style::Placeholder) << c.args;
    EXPECT_FALSE(fs::exists(settings_file())) << c.args;
  }
}

TEST_F(SettingsCommandsTest, SaveRefusesMoreRulesThanCanBeInUse) {
  auto record = [](int rules) {
    Json settings = {{"auto_update", true}, {"strict", true}};
    Json list = Json::array();
    for (int i = 0; i < rules; ++i) {
      list.push_back({{"name", "规则" + std::to_string(i)},
                      {"pattern", "工号" + std::to_string(i) + "\\d{6}"},
                      {"kind", "OtherId"}});
    }
    settings["custom_rules"] = std::move(list);
    return Json{{"settings", std::move(settings)}}.dump();
  };
  // The refused record goes first, while the state is still at its defaults, so any trace of it in
  // the flag, the engine or the folder would be seen.
  EXPECT_EQ(error("save_settings", record(51)), "自定义规则最多只能有 50 条，请删掉一些再保存");
  EXPECT_FALSE(state_.strict.load());
  EXPECT_TRUE(state_.lock_engine()->custom_rules.empty());
  EXPECT_FALSE(fs::exists(settings_file()));

  ASSERT_EQ(answer("save_settings", record(50)), "null");
  // Held to the end of the test, which is fine because no command runs after this line.
  Locked<Engine> engine = state_.lock_engine();
  ASSERT_EQ(engine->custom_rules.size(), 50u);
  EXPECT_EQ(engine->custom_rules[7].name, "规则7");  // named in the log if it runs out of budget
}

TEST_F(SettingsCommandsTest, SaveWithoutDataFolderFailsButApplies) {
  // From here on the app has no data folder. The save reports that, but its strict flag is in
  // force all the same.
  forget_folders();
  EXPECT_EQ(error("save_settings", R"({"settings":{"auto_update":true,"strict":true}})"),
            "找不到应用数据目录");
  EXPECT_TRUE(state_.strict.load());
  // Without a folder, get_settings answers the migrated defaults and writes nothing.
  EXPECT_EQ(answer("get_settings"), kFirstStartAnswer);
  EXPECT_FALSE(fs::exists(data_dir_));
}

}  // namespace
}  // namespace kovra
