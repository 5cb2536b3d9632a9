// The scheme file commands run as the dispatcher runs them, with scripted dialogs and real files
// in a temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "commands/command_table.h"
#include "commands/dispatcher.h"
#include "kovra/files.h"
#include "kovra/messages.h"
#include "records/messages.h"
#include "records/rule_records.h"
#include "records/scheme_file.h"
#include "scripted_services.h"
#include "support/temp_folder.h"

namespace kovra {
namespace {

using testing_support::TempFolder;

// Gives each of the five fields of the scheme JSON a value other than empty, so an export or a
// round trip that dropped one would show. The whitelist holds a line break and the rule pattern a
// backslash and a capture group, which have to survive JSON escaping.
MyScheme sample_scheme() {
  MyScheme scheme;
  scheme.name = "我的方案";
  scheme.kinds = {Kind::Person, Kind::Phone};
  scheme.style = Style::Partial;
  scheme.whitelist = "甲\n乙";
  scheme.custom_rules = {CustomRule{"工号", "工号(\\d+)", Kind::OtherId}};
  return scheme;
}

// GoogleTest builds a new fixture for each test, so the folder, the state and the dialog script
// start out empty and no test sees the files or dialog records of another.
class SchemeFileCommandsTest : public ::testing::Test {
 protected:
  // Looks the command up by its name in the table and runs it through run_command, so argument
  // checks are tested along with the command itself. A success compares equal to an OrderedJson, a
  // failure to a std::unexpected with the error text.
  CommandResult run(std::string_view name, const Json& args = Json::object()) {
    const Command* command = find_command(name);
    EXPECT_NE(command, nullptr) << name;
    return run_command(*command, context_, args);
  }

  // The record is written out and parsed again to turn it into the Json type that run takes, then
  // placed under the argument name scheme.
  static Json export_args(const MyScheme& scheme) {
    return Json{{"scheme", Json::parse(record_json(scheme).dump())}};
  }

  std::filesystem::path file(std::string_view name) const { return folder_.path() / name; }

  TempFolder folder_;
  AppState state_;
  ScriptedPlatform platform_;
  // Has to stay below state_ and platform_: members are built in the order of declaration, and the
  // context is made from both.
  CommandContext context_{state_, platform_.services(), "0.9.2"};
};

TEST_F(SchemeFileCommandsTest, BothRunOnThePool) {
  for (const char* name : {"export_scheme", "import_scheme"}) {
    ASSERT_NE(find_command(name), nullptr) << name;
    EXPECT_EQ(find_command(name)->run, CommandRun::Async) << name;
  }
}

// The dialog answer is pushed before the command runs, because nobody is there to give one later.
// The chosen name out.kvscheme differs from the suggested one on purpose: the file goes where the
// user points, and the scheme name is only the default offered.
TEST_F(SchemeFileCommandsTest, ExportWritesTheFileUnderTheSchemeName) {
  const std::filesystem::path target = file("out.kvscheme");
  platform_.dialogs.push(DialogAnswer::choose(target));

  EXPECT_EQ(run("export_scheme", export_args(sample_scheme())), OrderedJson(target.string()));
  EXPECT_EQ(read_file(target), scheme_file_text(sample_scheme()));

  const std::vector<DialogRecord> records = platform_.dialogs.records();
  // Stops the test here if the count is wrong, since the lines below index into the vector.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].dialog, "save");
  EXPECT_EQ(records[0].title, "导出方案");
  ASSERT_TRUE(records[0].filter);
  EXPECT_EQ(records[0].filter->name, "拓岚护卷方案");
  EXPECT_EQ(records[0].filter->extensions, std::vector<std::string>{"kvscheme"});
  EXPECT_EQ(records[0].default_name, "我的方案.kvscheme");
  EXPECT_FALSE(records[0].folder);
}

// Cancelling is an answer of null and not an error, and it leaves no file behind.
TEST_F(SchemeFileCommandsTest, ExportCancelledOrUnwritable) {
  platform_.dialogs.push(DialogAnswer::cancel());
  EXPECT_EQ(run("export_scheme", export_args(sample_scheme())), OrderedJson(nullptr));
  EXPECT_TRUE(std::filesystem::is_empty(folder_.path()));

  // The folder "missing" does not exist and export does not create it, so the write fails and the
  // system's reason follows the fixed prefix.
  platform_.dialogs.push(DialogAnswer::choose(file("missing/out.kvscheme")));
  EXPECT_EQ(run("export_scheme", export_args(sample_scheme())),
            std::unexpected(std::string(kSaveFailed) + "No such file or directory"));
}

// No dialog answer is scripted here, and the empty record list at the end shows that both calls
// failed before asking the user for a place to save.
TEST_F(SchemeFileCommandsTest, ABadSchemeArgumentIsRefusedBeforeTheDialog) {
  CommandResult missing = run("export_scheme");
  EXPECT_EQ(missing, std::unexpected(missing_argument_text("export_scheme", "scheme")));

  // The scheme has kinds and a style but no name. Only the start of the message is compared, so
  // the detail after the colon may change without breaking the test.
  CommandResult nameless =
      run("export_scheme", Json::parse(R"({"scheme":{"kinds":[],"style":"Stars"}})"));
  ASSERT_FALSE(nameless);
  EXPECT_TRUE(nameless.error().starts_with("命令 export_scheme 的参数 scheme 有误："))
      << nameless.error();
  EXPECT_TRUE(platform_.dialogs.records().empty());
}

// Export and import share one path, so what is read back is what the first command wrote.
// Comparing compact text rather than parsed values also checks the order of the keys.
TEST_F(SchemeFileCommandsTest, ImportAnswersTheExportedScheme) {
  const std::filesystem::path path = file("round.kvscheme");
  platform_.dialogs.push(DialogAnswer::choose(path));
  ASSERT_TRUE(run("export_scheme", export_args(sample_scheme())));

  platform_.dialogs.push(DialogAnswer::choose(path));
  CommandResult imported = run("import_scheme");
  ASSERT_TRUE(imported) << imported.error();
  EXPECT_EQ(write_compact(*imported), write_compact(record_json(sample_scheme())));

  const std::vector<DialogRecord> records = platform_.dialogs.records();
  // The records add up over both commands: index 0 is the save dialog of the export, index 1 the
  // open dialog of the import. Opening also accepts json files, which saving does not offer.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].dialog, "open");
  EXPECT_EQ(records[1].title, "导入方案");
  ASSERT_TRUE(records[1].filter);
  EXPECT_EQ(records[1].filter->name, "拓岚护卷方案");
  EXPECT_EQ(records[1].filter->extensions, (std::vector<std::string>{"kvscheme", "json"}));
}

TEST_F(SchemeFileCommandsTest, ImportOfOtherFiles) {
  struct Case {
    std::string content;
    std::string expected;  // the answer's compact JSON, or the error text
  };
  const std::string not_ours(messages::kSchemeNotOurs);
  // A bare record and a wrapped one are both accepted, whatever the wrapper's type says, and a
  // missing whitelist or rule list comes back empty. A scheme without a name is refused even under
  // the right app name. Bytes that are not UTF-8 count as a read failure, while readable text that
  // is no scheme gets the "not ours" message. The 200,000 open brackets check that extreme nesting
  // ends in that same ordinary error.
  const Case cases[] = {
      {R"({"name":"裸方案","kinds":["Person"],"style":"Stars"})",
       R"({"name":"裸方案","kinds":["Person"],"style":"Stars","whitelist":"","custom_rules":[]})"},
      {R"({"type":"other","scheme":{"name":"别人的","kinds":[],"style":"Placeholder"}})",
       R"({"name":"别人的","kinds":[],"style":"Placeholder","whitelist":"","custom_rules":[]})"},
      {R"({"app":"kovra-desensitize","scheme":{"kinds":[],"style":"Stars"}})", not_ours},
      {R"({"app":"kovra-desensitize","custom":[],"entries":{"[人名1]":"张三"},"version":1})",
       not_ours},
      {"方案", not_ours},
      {"\xFF\xFE{", std::string(kReadFailed) + "stream did not contain valid UTF-8"},
      {std::string(200'000, '['), not_ours},
  };
  // Each round overwrites the same file and scripts one more dialog answer, as each import opens
  // its own dialog.
  for (const Case& c : cases) {
    ASSERT_TRUE(write_file_atomically(file("in.kvscheme"), c.content));
    platform_.dialogs.push(DialogAnswer::choose(file("in.kvscheme")));
    CommandResult answer = run("import_scheme");
    EXPECT_EQ(answer ? write_compact(*answer) : answer.error(), c.expected) << c.content;
  }

  // Only plain files are read: a pipe without a writer is refused at once, not waited on.
  ASSERT_EQ(::mkfifo(file("pipe.kvscheme").c_str(), 0600), 0);
  platform_.dialogs.push(DialogAnswer::choose(file("pipe.kvscheme")));
  EXPECT_EQ(run("import_scheme"),
            std::unexpected(std::string(kReadFailed) + std::string(kNotRegularFile)));

  platform_.dialogs.push(DialogAnswer::cancel());
  EXPECT_EQ(run("import_scheme"), OrderedJson(nullptr));
}

// Rules arrive in scheme files too: one that could never be saved as the settings is refused.
TEST_F(SchemeFileCommandsTest, ImportRefusesASchemeWithMoreRulesThanCanBeInUse) {
  // Tests both sides of the limit: 50 rules are taken, 51 are refused as a whole rather than cut
  // down to 50.
  for (int count : {50, 51}) {
    Json rules = Json::array();
    // The number inside the pattern makes each rule different, for example 号0\d+ and 号1\d+, so the
    // count cannot shrink by dropping duplicates.
    for (int i = 0; i < count; ++i) {
      rules.push_back(
          {{"name", ""}, {"pattern", "号" + std::to_string(i) + "\\d+"}, {"kind", "Custom"}});
    }
    const Json scheme = {{"name", "很多规则"},
                         {"kinds", Json::array()},
                         {"style", "Stars"},
                         {"custom_rules", std::move(rules)}};
    ASSERT_TRUE(write_file_atomically(file("many.kvscheme"), scheme.dump()));
    platform_.dialogs.push(DialogAnswer::choose(file("many.kvscheme")));
    CommandResult answer = run("import_scheme");
    if (count == 50) {
      ASSERT_TRUE(answer) << answer.error();
      EXPECT_EQ((*answer)["custom_rules"].size(), 50u);
    } else {
      ASSERT_FALSE(answer);
      EXPECT_EQ(answer.error(), "自定义规则最多只能有 50 条，请删掉一些再保存");
    }
  }
}

}  // namespace
}  // namespace kovra
