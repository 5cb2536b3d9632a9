// The batch commands as the dispatcher runs them: pickers answered by scripted dialogs, dropped
// paths, starting (with its refusals), and a real run reported through the events.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "command_test_support.h"
#include "commands/messages.h"
#include "kovra/files.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;
using testing_support::CommandTest;

class BatchCommandsTest : public CommandTest {
 protected:
  // Writes `text` below the temporary folder, creating parent folders first, and answers the full
  // path. The default text holds one name and one phone number, which the run test below counts as
  // two spans.
  fs::path make(const std::string& rel, std::string_view text = "联系人张三，手机13812345678") {
    const fs::path path = temp_.path() / rel;
    fs::create_directories(path.parent_path());
    EXPECT_TRUE(write_file_atomically(path, text)) << rel;
    return path;
  }

  // Waits for the `nth` "batch-done" (from 1) and answers its payload.
  Json wait_for_done(std::size_t nth = 1) {
    // The run goes on after `batch_start` has answered, so its end is polled for. The 30 seconds
    // only bound a hanging run; a finished one is noticed within about 5 ms.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      // Counted afresh on each poll because `events()` returns what was recorded so far, earlier
      // runs included. With `nth` 2 the first run's event is counted and passed over.
      std::size_t seen = 0;
      for (const EmittedEvent& e : platform_.events.events()) {
        if (e.name == "batch-done" && ++seen == nth) return Json::parse(e.payload_json);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ADD_FAILURE() << "no batch-done";
    return nullptr;
  }
};

TEST_F(BatchCommandsTest, PickersAndDropsAnswerBatchFiles) {
  const fs::path folder = temp_.path() / "资料";
  const fs::path file = make("资料/合同.txt", "1234");
  // Lies in the same folder but appears in no expected answer: expanding a folder leaves out files
  // that already carry the desensitised suffix.
  make("资料/合同（脱敏）.txt");
  struct Case {
    const char* command;
    std::optional<DialogAnswer> dialog;
    Json args;
    std::string expected;  // compact JSON answer
    const char* title;     // the dialog's title, none for no dialog
  };
  // Found through its folder, the file carries that folder's name as `rel`; picked directly, as in
  // `single`, its `rel` is empty. The size is the four bytes of "1234".
  const std::string entry = R"({"path":")" + file.string() +
                            R"(","name":"合同.txt","rel":"资料","kind":"文本","size":4})";
  const std::string single =
      R"({"path":")" + file.string() + R"(","name":"合同.txt","rel":"","kind":"文本","size":4})";
  // The unsupported x.zip and the missing path are dropped from the answers without failing the
  // command. A cancelled file picker answers an empty list, a cancelled folder picker null.
  const Case cases[] = {
      {"batch_pick_files", DialogAnswer::cancel(), Json::object(), "[]",
       "选择要批量脱敏的文件（可以多选）"},
      {"batch_pick_files", DialogAnswer{{file, temp_.path() / "x.zip"}}, Json::object(),
       "[" + single + "]", "选择要批量脱敏的文件（可以多选）"},
      {"batch_pick_folder", DialogAnswer::cancel(), Json::object(), "null",
       "选择要批量脱敏的文件夹"},
      {"batch_pick_folder", DialogAnswer::choose(folder), Json::object(), "[" + entry + "]",
       "选择要批量脱敏的文件夹"},
      {"batch_pick_output", DialogAnswer::cancel(), Json::object(), "null",
       "选择脱敏文件的保存位置"},
      {"batch_pick_output", DialogAnswer::choose(folder), Json::object(),
       "\"" + folder.string() + "\"", "选择脱敏文件的保存位置"},
      {"batch_expand",
       std::nullopt,
       {{"paths", {folder.string(), file.string(), "/没有这个"}}},
       "[" + entry + "," + single + "]",
       nullptr},
  };
  for (const Case& c : cases) {
    // Dialog records pile up over the rows, so each row is judged by the difference.
    const std::size_t dialogs_before = platform_.dialogs.records().size();
    if (c.dialog) platform_.dialogs.push(*c.dialog);
    EXPECT_EQ(answer(c.command, c.args.dump()), c.expected) << c.command;
    const std::vector<DialogRecord> dialogs = platform_.dialogs.records();
    if (c.title == nullptr) {
      EXPECT_EQ(dialogs.size(), dialogs_before) << c.command;
      continue;
    }
    ASSERT_EQ(dialogs.size(), dialogs_before + 1) << c.command;
    EXPECT_EQ(dialogs.back().title, c.title) << c.command;
    // Only the multi-file dialog has a filter: the documents' one.
    EXPECT_EQ(dialogs.back().filter.has_value(), c.command == std::string("batch_pick_files"));
  }
}

TEST_F(BatchCommandsTest, StartRefusesAnEmptyListAndASecondRun) {
  struct Case {
    const char* args;
    bool running;
    std::string_view error;
  };
  // The second row is empty while a batch runs and still gets the empty-list error, so the list is
  // checked before the running flag. The last row fails earlier, when its arguments are read.
  const Case cases[] = {
      {R"({"files":[],"outDir":"/tmp"})", false, messages::kBatchNoFiles},
      {R"({"files":[],"outDir":"/tmp"})", true, messages::kBatchNoFiles},
      {R"({"files":[{"path":"/x.txt","rel":""}]})", true, messages::kBatchStillRunning},
      {R"({"files":[{"path":"/x.txt"}]})", false, "missing field `rel`"},
  };
  for (const Case& c : cases) {
    state_.batch_running = c.running;
    // Set beforehand so that a start which cleared the flag before its checks would be noticed.
    state_.cancel_requested = true;
    EXPECT_NE(error("batch_start", c.args).find(c.error), std::string::npos) << c.args;
    EXPECT_EQ(state_.batch_running.load(), c.running) << c.args;
    EXPECT_TRUE(state_.cancel_requested.load()) << c.args;  // untouched
  }
  EXPECT_TRUE(platform_.events.events().empty());
}

TEST_F(BatchCommandsTest, AStartedRunReportsThroughEventsAndAnEarlierCancelDoesNotStopIt) {
  const fs::path a = make("a.txt");
  const fs::path b = make("b.txt", "没有敏感信息");
  EXPECT_EQ(answer("batch_cancel"), "null");  // no batch: only sets the flag
  const fs::path out = temp_.path() / "输出";
  // The two files use both accepted shapes: an object with `path` and `rel`, and a two-element
  // array of the same values in that order.
  const Json args = {{"files", {{{"path", a.string()}, {"rel", "甲"}}, {b.string(), ""}}},
                     {"outDir", out.string()}};
  EXPECT_EQ(answer("batch_start", args.dump()), "null");
  const Json done = wait_for_done();
  EXPECT_EQ(done, Json::parse(R"({"done":2,"failed":0,"cancelled":false,"total_spans":2,)"
                              R"("out_dir":")" +
                              out.string() + "\"}"));
  // Read as soon as the event is seen, so the run has to clear the flag before it emits
  // "batch-done"; the other order would make this check fail now and then.
  EXPECT_FALSE(state_.batch_running.load());
  // `rel` becomes a subfolder of the output folder, while an empty `rel` puts the copy directly
  // into it.
  EXPECT_TRUE(fs::exists(out / "甲" / "a（脱敏）.txt"));
  EXPECT_TRUE(fs::exists(out / "b（脱敏）.txt"));
  // A next run may start now.
  EXPECT_EQ(answer("batch_start", R"({"files":[["/没有.txt",""]],"outDir":null})"), "null");
  // An unreadable file does not make `batch_start` fail; it is counted in the payload. The first
  // run's event is still recorded, hence the 2.
  EXPECT_EQ(wait_for_done(2)["failed"], 1);
}

}  // namespace
}  // namespace kovra
