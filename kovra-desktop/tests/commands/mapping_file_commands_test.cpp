// The mapping-table file commands run as the dispatcher runs them, with scripted dialogs and real
// files in a temporary folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/date_stamp.h"
#include "commands/command_table.h"
#include "commands/dispatcher.h"
#include "commands/messages.h"
#include "kovra/files.h"
#include "kovra/mapping_file.h"
#include "kovra/messages.h"
#include "scripted_services.h"
#include "support/temp_folder.h"

namespace kovra {
namespace {

using testing_support::TempFolder;

// The dialogs of a `ScriptedPlatform`, also noting whether the calling thread held the session
// lock when a dialog was shown, and running `during_dialog` while it is open.
class WatchedDialogs final : public DialogService {
 public:
  // Keeps only a reference, so the script must outlive this object. Answers and records stay in
  // the script, where the tests queue and read them.
  explicit WatchedDialogs(ScriptedDialogs& script) : script_(script) {}

  // Runs on the thread that asked for the dialog, before the scripted answer is returned. While it
  // is unset, nothing extra happens.
  std::function<void()> during_dialog;
  // Sticky: once one dialog was shown under the lock it stays true, whatever later dialogs do.
  bool session_locked_in_dialog = false;

  std::optional<std::filesystem::path> save_file(const SaveFileRequest& request) override {
    opened();
    return script_.save_file(request);
  }
  std::optional<std::filesystem::path> open_file(const OpenFileRequest& request) override {
    opened();
    return script_.open_file(request);
  }
  std::vector<std::filesystem::path> open_files(const OpenFileRequest& request) override {
    opened();
    return script_.open_files(request);
  }
  std::optional<std::filesystem::path> pick_folder(const OpenFileRequest& request) override {
    opened();
    return script_.pick_folder(request);
  }

 private:
  // Every override calls this before it forwards to the script. The lock is checked ahead of the
  // callback, so the flag tells how the command left the lock and not what the callback did with
  // it.
  void opened() {
    session_locked_in_dialog |= holds_state_lock(StateLock::Session);
    if (during_dialog) during_dialog();
  }

  ScriptedDialogs& script_;
};

class MappingFileCommandsTest : public ::testing::Test {
 protected:
  // Runs with an empty argument object, since neither command needs arguments. Each call shares
  // the fixture's context, so a second run sees the session the first one left.
  CommandResult run(std::string_view name) {
    const Command* command = find_command(name);
    EXPECT_NE(command, nullptr) << name;
    return run_command(*command, context_, Json::object());
  }

  // Fills the session's table: three placeholders of one label, one of another, and a user's
  // own replacement text.
  void fill_session() {
    // The lock is held until the function returns, so a test can run a command straight after it.
    Locked<MaskSession> session = state_.lock_session();
    // These two names take person numbers 1 and 2, and the loop below takes 3 to 10. With the
    // phone number and the user's own text the table has 12 entries, the count later tests rely
    // on. Reaching 10 matters for the export order test, where number 10 must sort ahead of number
    // 1.
    for (const char* name : {"张三", "李四"}) placeholder_for(*session, Kind::Person, name);
    placeholder_for(*session, Kind::Phone, "13812345678");
    for (int i = 3; i <= 10; ++i) {
      placeholder_for(*session, Kind::Person, "人" + std::to_string(i));
    }
    // A user's own replacement lives in two places: the override list, which says what to replace,
    // and the table, which leads from the replacement back to the original. Both are filled here
    // so that the export has both to write.
    session->custom.push_back({"王五", Kind::Person, "客户甲"});
    session->entries.emplace("客户甲", "王五");
  }

  // Only builds the path; the file need not exist.
  std::filesystem::path file(std::string_view name) const { return folder_.path() / name; }

  // The order of these members matters: the dialogs refer to the platform, and the context is
  // built from the state, the dialogs and the platform's other services. Members are constructed
  // top to bottom and destroyed in reverse, so what is referred to lives longer.
  TempFolder folder_;
  AppState state_;
  ScriptedPlatform platform_;
  WatchedDialogs dialogs_{platform_.dialogs};
  CommandContext context_{state_,
                          PlatformServices{dialogs_, platform_.clipboard, platform_.notifications,
                                           platform_.file_manager, platform_.events},
                          "0.9.2"};
};

TEST_F(MappingFileCommandsTest, BothRunOnThePool) {
  for (const char* name : {"export_mapping", "import_mapping"}) {
    ASSERT_NE(find_command(name), nullptr) << name;
    // Checks the entry in the command table only; nothing is run here.
    EXPECT_EQ(find_command(name)->run, CommandRun::Async) << name;
  }
}

TEST_F(MappingFileCommandsTest, EmptyTableIsRefusedBeforeAnyDialog) {
  // The fixture's session is still empty. No dialog answer is queued, and the empty record list
  // shows that the refusal came before the user was asked for a place.
  EXPECT_EQ(run("export_mapping"), std::unexpected(std::string(kMappingNothingToSave)));
  EXPECT_TRUE(platform_.dialogs.records().empty());
}

TEST_F(MappingFileCommandsTest, ExportWritesTheTableOnOneLineInByteOrder) {
  fill_session();
  const std::filesystem::path target = file("table.kvmap");
  // The answer has to be queued before the command runs, because the dialog is answered from the
  // script while the command is running.
  platform_.dialogs.push(DialogAnswer::choose(target));

  EXPECT_EQ(run("export_mapping"), OrderedJson(target.string()));

  Result<std::string> text = read_file(target);
  ASSERT_TRUE(text);
  // Keys are compared byte by byte. Number 10 comes before number 1 because after the shared
  // prefix "0" (0x30) is less than "]" (0x5D). The user's own text comes last because its first
  // byte, 0xE5, is above "[" (0x5B).
  EXPECT_EQ(
      *text,
      R"({"app":"kovra-desensitize","custom":[["Person","王五","客户甲"]],"entries":{)"
      R"("[人名10]":"人10","[人名1]":"张三","[人名2]":"李四","[人名3]":"人3","[人名4]":"人4",)"
      R"("[人名5]":"人5","[人名6]":"人6","[人名7]":"人7","[人名8]":"人8","[人名9]":"人9",)"
      R"("[手机号1]":"13812345678","客户甲":"王五"},"version":1})");

  const std::vector<DialogRecord> records = platform_.dialogs.records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].dialog, "save");
  EXPECT_EQ(records[0].title, "保存映射表（包含原文，请妥善保管）");
  ASSERT_TRUE(records[0].filter);
  EXPECT_EQ(records[0].filter->name, "拓岚护卷映射表");
  EXPECT_EQ(records[0].filter->extensions, std::vector<std::string>{"kvmap"});
  EXPECT_EQ(records[0].default_name, "映射表-" + date_stamp() + ".kvmap");
  EXPECT_FALSE(records[0].folder);
}

TEST_F(MappingFileCommandsTest, ExportSavesTheTableAsItWasWhenTheDialogOpened) {
  fill_session();
  // Stands for masking that goes on while the user is still choosing a file. The callback takes
  // the session lock itself, so the command must have let go of it by then.
  dialogs_.during_dialog = [this] {
    state_.lock_session()->entries.emplace("[人名99]", "后来的人");
  };
  const std::filesystem::path target = file("table.kvmap");
  platform_.dialogs.push(DialogAnswer::choose(target));

  ASSERT_TRUE(run("export_mapping"));
  EXPECT_FALSE(dialogs_.session_locked_in_dialog);
  Result<Mapping> saved = read_mapping_file(target);
  ASSERT_TRUE(saved);
  // Ten people, one phone number and the user's own text make 12; the entry added during the
  // dialog would be the thirteenth.
  EXPECT_EQ(saved->entries.size(), 12u);
  EXPECT_FALSE(saved->entries.contains("[人名99]"));
}

TEST_F(MappingFileCommandsTest, ExportCancelledOrUnwritable) {
  fill_session();
  platform_.dialogs.push(DialogAnswer::cancel());
  // Cancelling is a success with a null answer, not an error, and it leaves no file behind.
  EXPECT_EQ(run("export_mapping"), OrderedJson(nullptr));
  EXPECT_TRUE(std::filesystem::is_empty(folder_.path()));

  // The parent folder does not exist and is not created, so the write fails with the system's text
  // after the fixed prefix.
  platform_.dialogs.push(DialogAnswer::choose(file("missing/table.kvmap")));
  CommandResult failed = run("export_mapping");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), std::string(kSaveFailed) + "No such file or directory");
}

TEST_F(MappingFileCommandsTest, ImportMergesIntoAFreshSessionAndAnswersTheCount) {
  // The foreign app name and the version 9 do not stop the import.
  ASSERT_TRUE(write_file_atomically(
      file("in.kvmap"),
      R"({"app":"other","version":9,"style":"Stars","custom":[["Person","王五","客户甲"]],)"
      R"("entries":{"[人名7]":"张三","[手机号1]":"13812345678","客户甲":"王五"}})"));
  platform_.dialogs.push(DialogAnswer::choose(file("in.kvmap")));

  // The three table entries are counted; the custom pair does not add a fourth.
  EXPECT_EQ(run("import_mapping"), OrderedJson(3));
  EXPECT_FALSE(dialogs_.session_locked_in_dialog);

  Locked<MaskSession> session = state_.lock_session();
  EXPECT_EQ(session->entries.at("[人名7]"), "张三");
  EXPECT_EQ(session->custom, (std::vector<ReplacementOverride>{{"王五", Kind::Person, "客户甲"}}));
  EXPECT_EQ(session->style, Style::Placeholder);  // the file's style is not applied
  // Numbering continues after the highest imported number.
  EXPECT_EQ(placeholder_for(*session, Kind::Person, "李四"), "[人名8]");
  // A text that is already in the table gets its imported placeholder back instead of a new
  // number.
  EXPECT_EQ(placeholder_for(*session, Kind::Person, "张三"), "[人名7]");

  const std::vector<DialogRecord> records = platform_.dialogs.records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].dialog, "open");
  EXPECT_EQ(records[0].title, "导入映射表");
  ASSERT_TRUE(records[0].filter);
  EXPECT_EQ(records[0].filter->name, "拓岚护卷映射表");
  EXPECT_EQ(records[0].filter->extensions, (std::vector<std::string>{"kvmap", "json"}));
}

TEST_F(MappingFileCommandsTest, ReimportingAnExportAddsNothingAndCountsEverything) {
  fill_session();
  platform_.dialogs.push(DialogAnswer::choose(file("table.kvmap")));
  ASSERT_TRUE(run("export_mapping"));
  // Changes the session after the export, so the file and the table now disagree about this
  // placeholder.
  state_.lock_session()->entries["[人名1]"] = "改过的";

  platform_.dialogs.push(DialogAnswer::choose(file("table.kvmap")));
  // The answer counts the entries in the file, 12, although the table gains none of them.
  EXPECT_EQ(run("import_mapping"), OrderedJson(12));
  Locked<MaskSession> session = state_.lock_session();
  EXPECT_EQ(session->entries.size(), 12u);
  EXPECT_EQ(session->entries.at("[人名1]"), "改过的");  // an existing pair keeps its text
  EXPECT_EQ(session->custom.size(), 1u);
}

TEST_F(MappingFileCommandsTest, ImportAcceptsTheArrayForm) {
  // The table may also be a list holding a plain object of placeholders, without the "entries"
  // wrapper; blanks around it do no harm.
  ASSERT_TRUE(write_file_atomically(file("array.json"), R"( [{"[人名1]":"张三"}] )"));
  platform_.dialogs.push(DialogAnswer::choose(file("array.json")));
  EXPECT_EQ(run("import_mapping"), OrderedJson(1));
}

TEST_F(MappingFileCommandsTest, ImportRefusalsLeaveTheSessionAlone) {
  struct Case {
    std::string content;
    std::string expected;
  };
  const std::string not_ours(kMappingNotOurs);
  // In order: no entries, a number as text, trailing characters, a byte order mark, a repeated
  // key, null entries and text that is not JSON. Then come an empty table, which has its own
  // message even with a custom pair present, and bytes that are not UTF-8, which count as a read
  // failure. Last, 100,000 open brackets must end in an ordinary refusal, however deep the
  // nesting.
  const Case cases[] = {
      {R"({"app":"kovra-desensitize","version":1})", not_ours},
      {R"({"entries":{"[人名1]":5}})", not_ours},
      {R"({"entries":{"[人名1]":"张三"}} x)", not_ours},
      {"\xEF\xBB\xBF"
       R"({"entries":{"[人名1]":"张三"}})",
       not_ours},
      {R"({"entries":{"[人名1]":"张三"},"entries":{"[人名2]":"李四"}})", not_ours},
      {R"({"entries":null})", not_ours},
      {"映射", not_ours},
      {R"({"entries":{},"custom":[["Person","王五","客户甲"]]})", std::string(kMappingFileEmpty)},
      {"\xFF\xFE[", std::string(kReadFailed) + "stream did not contain valid UTF-8"},
      {std::string(100'000, '['), not_ours},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(write_file_atomically(file("bad.kvmap"), c.content));
    platform_.dialogs.push(DialogAnswer::choose(file("bad.kvmap")));
    EXPECT_EQ(run("import_mapping"), std::unexpected(c.expected)) << c.content;
    // The lock ends with each round, so the next import can take it. Checking every round shows
    // that a refused file leaves nothing half merged.
    Locked<MaskSession> session = state_.lock_session();
    EXPECT_TRUE(session->entries.empty() && session->custom.empty()) << c.content;
  }

  // A missing file is a read failure with the system's text, while a cancelled dialog is again a
  // success with null.
  platform_.dialogs.push(DialogAnswer::choose(file("missing.kvmap")));
  EXPECT_EQ(run("import_mapping"),
            std::unexpected(std::string(kReadFailed) + "No such file or directory"));
  platform_.dialogs.push(DialogAnswer::cancel());
  EXPECT_EQ(run("import_mapping"), OrderedJson(nullptr));
}

}  // namespace
}  // namespace kovra
