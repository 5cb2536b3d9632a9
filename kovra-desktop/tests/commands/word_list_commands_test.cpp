/*
 * Covers the commands around the word list, the rule checks, the file manager and the error log. A
 * saved word list lives in three places, namely the text that get_dict answers, the parsed words
 * in the engine and the file on disk, and the tests check which of them change when a save
 * succeeds, fails or is refused. The rule commands judge patterns without storing them. The log
 * tests share one log and one report queue for the whole process, so they read only the newest
 * line or pick out their own reports.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/error_queue.h"
#include "app/log.h"
#include "command_test_support.h"
#include "commands/messages.h"
#include "kovra/files.h"
#include "kovra/messages.h"
#include "records/word_list_file.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;
using testing_support::CommandTest;

class WordListCommandsTest : public CommandTest {};

using Words = std::vector<std::pair<std::string, Kind>>;

// The text is stored byte for byte, with its mixed line ends and trailing blanks, while the engine
// gets a cleaned list: the wide comma separates word from kind, the empty line is skipped, the
// blanks are cut off, and a word without a kind becomes Custom.
TEST_F(WordListCommandsTest, SaveDictKeepsTheTextExactly) {
  const std::string text = "张三，人名\r\n\r\n李四  \n";
  Json args = {{"text", text}};
  ASSERT_EQ(answer("save_dict", args.dump()), "null");
  EXPECT_EQ(answer("get_dict"), write_compact(Json(text)));
  Result<std::string> file = read_file(data_dir_ / kDictFileName);
  ASSERT_TRUE(file) << file.error().display();
  EXPECT_EQ(*file, text);
  EXPECT_EQ(state_.lock_engine()->dictionary.words,
            (Words{{"张三", Kind::Person}, {"李四", Kind::Custom}}));

  ASSERT_EQ(answer("save_dict", R"({"text":""})"), "null");
  EXPECT_EQ(answer("get_dict"), R"("")");
  // An empty list is written as an empty file. The fallback text keeps a missing file from passing
  // for an empty one.
  EXPECT_EQ(read_file(data_dir_ / kDictFileName).value_or("<unreadable>"), "");
  EXPECT_TRUE(state_.lock_engine()->dictionary.words.empty());
}

// Having no data folder is not an error here, unlike in save_settings: the list is used for as
// long as the app runs and nothing is written.
TEST_F(WordListCommandsTest, SaveDictWithoutDataFolderStillUsesTheList) {
  forget_folders();
  ASSERT_EQ(answer("save_dict", R"({"text":"张三"})"), "null");
  EXPECT_EQ(answer("get_dict"), R"("张三")");
  EXPECT_EQ(state_.lock_engine()->dictionary.words.size(), 1u);
  EXPECT_FALSE(fs::exists(data_dir_));
}

TEST_F(WordListCommandsTest, SaveDictReportsAFailedWriteButKeepsTheList) {
  // The data folder's place is taken by a file: the folder cannot be created.
  ASSERT_TRUE(write_file_atomically(temp_.path() / "data", "x"));
  // The message depends on the system, so the test asks only that there is one. The new list is in
  // use although it could not be written.
  std::string failure = error("save_dict", R"({"text":"张三"})");
  EXPECT_FALSE(failure.empty());
  EXPECT_EQ(answer("get_dict"), R"("张三")");
  EXPECT_EQ(state_.lock_engine()->dictionary.words.size(), 1u);
}

TEST_F(WordListCommandsTest, SaveDictKeepsAnUnreadableFileAsBackup) {
  // A word list saved in GBK by another editor: never replaced without a copy.
  const std::string gbk = "\xd5\xc5\xc8\xfd\n";
  // The data folder does not exist until something creates it, so the test has to do so before it
  // can place the old file.
  fs::create_directories(data_dir_);
  ASSERT_TRUE(write_file_atomically(data_dir_ / kDictFileName, gbk));
  ASSERT_EQ(answer("save_dict", R"({"text":"李四"})"), "null");
  EXPECT_EQ(read_file(data_dir_ / kDictFileName).value_or("<unreadable>"), "李四");
  // The old bytes are not valid UTF-8, so the file could not be read as a list. The copy keeps
  // them exactly as they were.
  EXPECT_EQ(read_file(data_dir_ / "dict.txt.bak").value_or("<missing>"), gbk);

  // A readable list is simply replaced.
  ASSERT_EQ(answer("save_dict", R"({"text":"王五"})"), "null");
  EXPECT_EQ(read_file(data_dir_ / kDictFileName).value_or("<unreadable>"), "王五");
  EXPECT_FALSE(fs::exists(data_dir_ / "dict.txt.bak.2"));
}

TEST_F(WordListCommandsTest, SaveDictRefusesAListTooLargeToReadBack) {
  ASSERT_EQ(answer("save_dict", R"({"text":"张三"})"), "null");
  // One byte over the limit. Unlike a failed write, this refusal comes before anything changes, so
  // the earlier list stays in the answer, the engine and the file.
  const Json args = {{"text", std::string(kWordListFileMaxBytes + 1, 'x')}};
  EXPECT_EQ(error("save_dict", args.dump()), "没有保存：文件太大，超过 16 MB");
  EXPECT_EQ(answer("get_dict"), R"("张三")");
  EXPECT_EQ(state_.lock_engine()->dictionary.words, (Words{{"张三", Kind::Custom}}));
  EXPECT_EQ(read_file(data_dir_ / kDictFileName).value_or("<unreadable>"), "张三");
}

TEST_F(WordListCommandsTest, SchemesListsTheNineSchemesAndTheSwitchableKinds) {
  CommandResult result = call("schemes");
  ASSERT_TRUE(result) << result.error();
  ASSERT_TRUE(result->is_array());
  // The answer is a pair: the list of schemes first, then the list of kinds that can be switched.
  ASSERT_EQ(result->size(), 2u);
  std::vector<std::string> ids;
  for (const OrderedJson& scheme : (*result)[0]) {
    ids.push_back(scheme["id"]);
    std::vector<std::string> keys;
    for (const auto& member : scheme.items()) keys.push_back(member.key());
    // Compares the keys as an ordered list, so a changed order fails as well as a missing or an
    // extra key.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "desc", "kinds", "style"}));
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"general", "gov", "legal", "judgment", "medical",
                                           "finance", "hr", "education", "ecommerce"}));
  const OrderedJson& kinds = (*result)[1];
  ASSERT_EQ(kinds.size(), 39u);
  EXPECT_EQ(kinds.front(), "Person");
  EXPECT_EQ(kinds.back(), "BizRegNo");
}

TEST_F(WordListCommandsTest, TestRuleAnswersMatchesOrTheRuleError) {
  struct Case {
    const char* pattern;
    const char* text;
    const char* matches;  // the answer, or null when an error is expected
    std::string_view error;
  };
  // When a pattern has a capture group, the group's text is listed and not the whole match:
  // 编号(\d+) on 编号12 gives 12. No match is an empty list and not an error. Patterns that can match
  // nothing at all, or nearly anything, are refused even though their syntax is right.
  const Case cases[] = {
      {R"(\p{Han}+)", "中文、句子。", R"(["中文","句子"])", ""},
      {R"(编号(\d+))", "编号12和编号345", R"(["12","345"])", ""},
      {R"(\d)", "abc", "[]", ""},
      {"a?", "abc", nullptr, "这条规则能匹配空内容，请写得具体一些"},
      {".+", "abc", nullptr, "这条规则太宽泛，会把大段普通文字也替换掉"},
  };
  for (const Case& c : cases) {
    Json args = {{"pattern", c.pattern}, {"text", c.text}};
    if (c.matches != nullptr) {
      EXPECT_EQ(answer("test_rule", args.dump()), c.matches) << c.pattern;
    } else {
      EXPECT_EQ(error("test_rule", args.dump()), c.error) << c.pattern;
    }
  }
  // Only the prefix is fixed here; the detail after it is left open.
  EXPECT_TRUE(error("test_rule", R"({"pattern":"[","text":"x"})").starts_with("写法有误："));

  // At most 50 matches are listed.
  Json many = {{"pattern", R"(\d)"}, {"text", std::string(60, '7')}};
  CommandResult listed = call("test_rule", many.dump());
  ASSERT_TRUE(listed) << listed.error();
  // The text has 60 matches. The list just ends at 50, and the command still succeeds.
  EXPECT_EQ(listed->size(), 50u);
}

TEST_F(WordListCommandsTest, CheckRulesListsTheFailingPatterns) {
  // Each entry pairs the position of a pattern, counted from 0, with its message. The open bracket
  // is the second of three, hence the 1, and patterns that pass are left out.
  const std::string syntax = answer("check_rules", R"({"patterns":["\\d{6}","(","[a-z]{3}"]})");
  EXPECT_TRUE(syntax.starts_with(R"([[1,"写法有误：)")) << syntax;
  EXPECT_TRUE(syntax.ends_with("\"]]")) << syntax;
  CommandResult result = call("check_rules", R"({"patterns":["\\d{6}","a?",".+"]})");
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(write_compact(*result), R"([[1,"这条规则能匹配空内容，请写得具体一些"],)"
                                    R"([2,"这条规则太宽泛，会把大段普通文字也替换掉"]])");
  EXPECT_EQ(answer("check_rules", R"({"patterns":[]})"), "[]");
}

TEST_F(WordListCommandsTest, CheckRulesRefusesRulesBeyondTheMostInUse) {
  Json patterns = Json::array();
  // Makes 51 valid patterns at positions 0 to 50. The first 50 fill the limit, so the message
  // falls on position 50, and the blank one after them gets none.
  for (int i = 0; i < 51; ++i) patterns.push_back("工号" + std::to_string(i) + "\\d{6}");
  patterns.push_back("  ");  // blank: never counted
  EXPECT_EQ(answer("check_rules", Json{{"patterns", patterns}}.dump()),
            R"([[50,"自定义规则最多只能有 50 条，请删掉一些再保存"]])");
}

TEST_F(WordListCommandsTest, TestRuleNamesTheBudgetWhenTheRuleRunsOutOfIt) {
  // RE2 would rescan the rest of the text after every "x" while ".*y" may still match.
  Json args = {{"pattern", ".*y|x"}, {"text", std::string(200000, 'x')}};
  // Running out of budget is reported as an error in place of the matches found so far, so a
  // partial list cannot be taken for a complete one.
  EXPECT_EQ(error("test_rule", args.dump()),
            "这条规则在这段文字上太费时，超出了每条规则的匹配工作量上限，已停止查找；"
            "请把规则写得更具体一些");
}

TEST_F(WordListCommandsTest, RevealOpensFoldersAndSelectsFiles) {
  const fs::path folder = temp_.path();
  const fs::path file = folder / "报告（脱敏）.docx";
  ASSERT_TRUE(write_file_atomically(file, "x"));
  const fs::path missing = folder / "不存在.txt";

  // A folder is opened itself, while a file is shown selected in its folder. The missing path
  // takes the file route and still answers null, so whether it exists is left to the file manager.
  for (const fs::path& path : {folder, file, missing}) {
    Json args = {{"path", path.string()}};
    EXPECT_EQ(answer("reveal", args.dump()), "null") << path;
  }
  EXPECT_EQ(
      platform_.file_manager.requests(),
      (std::vector<std::string>{"open-folder " + folder.string(), "show-item " + file.string(),
                                "show-item " + missing.string()}));

  const std::string refused = error("reveal", R"({"path":"相对/路径.txt"})");
  EXPECT_EQ(refused,
            std::string(messages::kRevealFailedPrefix) + std::string(messages::kPathNotAbsolute));
  EXPECT_TRUE(refused.starts_with("无法打开文件夹："));
  // The count is still three, so the relative path was refused before any request went out.
  EXPECT_EQ(platform_.file_manager.requests().size(), 3u);
}

// The process-wide log and report queue, set to folders that live as long as the test binary. The
// first folder given wins for the process, so the tests read back where the log really is.
const testing_support::TempFolder& shared_log_folder() {
  // Statics inside a function are set up once and in order, so the folder exists before the log
  // and the queue get their paths, however many tests call this.
  static const testing_support::TempFolder folder("kovra-command-log");
  static const bool ready = [] {
    init_logging(folder.path());
    set_error_queue(folder.path() / kErrorQueueFileName);
    return true;
  }();
  (void)ready;
  return folder;
}

TEST_F(WordListCommandsTest, LogClientErrorLogsTheScrubbedStartAndQueuesTheMessage) {
  shared_log_folder();
  // Without a log file or a queue the checks below would have nothing to read, so the test stops
  // here.
  ASSERT_TRUE(log_file_path().has_value());
  ASSERT_NE(error_queue(), nullptr);

  // 1,000 characters: a user path first, then 300 "甲" and 700 "乙".
  const std::string path_part = "/home/alice/报价单.xlsx ";
  std::string message = path_part;
  // The path part has 21 characters, so 279 more make exactly 300. A cut before scrubbing would
  // end at the last 甲; the shorter scrubbed path leaves room for nine of the 乙, which proves the
  // order of the two steps.
  for (int i = 0; i < 300 - 21; ++i) message += "甲";
  for (int i = 0; i < 700; ++i) message += "乙";
  Json args = {{"message", message}};
  ASSERT_EQ(answer("log_client_error", args.dump()), "null");

  // Reads just the last line, so nothing else may be logged between the command and this call.
  const std::string tail = log_tail(1);
  EXPECT_NE(tail.find("界面出错："), std::string::npos) << tail;
  EXPECT_EQ(tail.find("alice"), std::string::npos) << tail;
  EXPECT_EQ(tail.find("报价单"), std::string::npos) << tail;
  // The message is scrubbed whole, then its first 300 characters are logged: the 12 characters
  // of the scrubbed path, the 279 "甲" and 9 of the "乙".
  std::string logged = "界面出错：~/[文件].xlsx ";
  for (int i = 0; i < 279; ++i) logged += "甲";
  for (int i = 0; i < 9; ++i) logged += "乙";
  EXPECT_TRUE(tail.ends_with(logged)) << tail;

  bool queued = false;
  // The queue may also hold reports from elsewhere in the process, so only those with the
  // interface prefix are checked, and the flag makes sure that at least one was there.
  for (const QueuedError& report : pending_errors(*error_queue())) {
    if (!report.message.starts_with("界面：")) continue;
    queued = true;
    EXPECT_EQ(report.kind, "auto");
    EXPECT_EQ(report.message.find("alice"), std::string::npos);
  }
  EXPECT_TRUE(queued);
}

// A number that straddles the 300th character is scrubbed before the line is cut, so not even
// its first digits reach the log.
TEST_F(WordListCommandsTest, LogClientErrorCutsOnlyAfterScrubbing) {
  shared_log_folder();
  struct Case {
    std::string item;
    const char* kept_piece;  // what a cut before the scrub would have logged
  } cases[] = {
      {"13812345678", "1381"},
      {"138-9999-0000", "138-9"},
      {"/data/客户资料/张三丰/合同", "/data/客户"},
  };
  for (const Case& c : cases) {
    std::string message;
    // The 296 characters leave four before the cut. With 13812345678 those would be 1381, a piece
    // too short to be recognised as a phone number once the rest is gone.
    for (int i = 0; i < 296; ++i) message += "甲";
    message += c.item;
    Json args = {{"message", message}};
    ASSERT_EQ(answer("log_client_error", args.dump()), "null") << c.item;
    const std::string tail = log_tail(1);
    EXPECT_EQ(tail.find(c.kept_piece), std::string::npos) << c.item << ": " << tail;
  }
}

// The path comes from log_file_path and not from the test's own folder, as the log belongs to the
// process. The file manager script is new for each test, so one request is all it holds.
TEST_F(WordListCommandsTest, RevealLogSelectsTheLogFile) {
  shared_log_folder();
  std::optional<fs::path> log = log_file_path();
  ASSERT_TRUE(log.has_value());
  EXPECT_EQ(answer("reveal_log"), "null");
  EXPECT_EQ(platform_.file_manager.requests(),
            (std::vector<std::string>{"show-item " + log->string()}));
  EXPECT_TRUE(fs::exists(*log));
}

}  // namespace
}  // namespace kovra
