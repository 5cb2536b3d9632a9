/*
 * Checks how a command is found by name, how its arguments are read and refused, and in which
 * order answers come back, all against the real command table. Most tests go through the
 * `CommandTest` helpers, which look the command up and run it on the test's own thread. The name
 * test also uses a `Dispatcher` with a task pool, and the last one a `CommandBridge`, which takes
 * arguments as JSON text and answers through callbacks. State lives in the fixture, so a command
 * sees what earlier commands of the same test saved.
 */
#include "commands/dispatcher.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "app/task_pool.h"
#include "bridge/command_bridge.h"
#include "command_test_support.h"
#include "commands/command_args.h"

namespace kovra {
namespace {

using testing_support::CommandTest;

class DispatcherTest : public CommandTest {};

TEST_F(DispatcherTest, NamesMatchExactly) {
  for (const char* name : {"detect", "status", "save_settings", "report_error", "reveal"}) {
    EXPECT_NE(find_command(name), nullptr) << name;
  }
  for (const char* name : {"Detect", "STATUS", "detect ", "detec", "detect_", "", "save"}) {
    EXPECT_EQ(find_command(name), nullptr) << '"' << name << '"';
  }

  TaskPool pool(1);
  Dispatcher dispatcher(context_, pool);
  bool replied = false;
  // For an unknown name `dispatch` returns false and leaves the callback uncalled, so the caller
  // has to send the answer itself.
  EXPECT_FALSE(
      dispatcher.dispatch("Status", Json::object(), [&](CommandResult) { replied = true; }));
  EXPECT_FALSE(replied);
  EXPECT_TRUE(dispatcher.dispatch("status", Json::object(), [&](CommandResult result) {
    replied = true;
    EXPECT_TRUE(result);
  }));
  EXPECT_TRUE(replied) << "a synchronous command is answered before dispatch returns";
}

TEST_F(DispatcherTest, EveryCommandNameIsListedOnce) {
  std::vector<std::string_view> names;
  for (const Command& command : command_table()) names.push_back(command.name);
  // Sorting brings equal names side by side, which is what `adjacent_find` needs to see a
  // duplicate.
  std::ranges::sort(names);
  EXPECT_EQ(std::ranges::adjacent_find(names), names.end());
}

TEST_F(DispatcherTest, MissingOrNullArgumentNamesTheKeyAndTheCommand) {
  // Arguments that are not an object, such as `[]` and `null`, are treated like an object without
  // the key.
  for (const char* args : {R"({})", R"({"text":null})", R"({"txt":"张三"})", "[]", "null"}) {
    const std::string rejection = error("detect", args);
    EXPECT_EQ(rejection, missing_argument_text("detect", "text")) << args;
    EXPECT_NE(rejection.find("detect"), std::string::npos);
    EXPECT_NE(rejection.find("text"), std::string::npos);
  }
  // The first failing argument decides; the later ones are not looked at.
  EXPECT_EQ(error("preview", R"({"spans":5})"), missing_argument_text("preview", "text"));
}

TEST_F(DispatcherTest, WrongShapeQuotesTheReader) {
  struct Case {
    const char* command;
    const char* args;
    const char* key;
    const char* reader;
  };
  // Kinds are matched by exact case, so neither "person" nor "PERSON" passes. The `preview` span
  // has three elements and is refused for its length, before its kind matters.
  const Case cases[] = {
      {"detect", R"({"text":5})", "text", "invalid type: integer `5`, expected a string"},
      {"set_replacement", R"({"kind":"person","original":"张三","replacement":"x"})", "kind",
       "unknown variant `person`"},
      {"set_replacement", R"({"kind":"PERSON","original":"张三","replacement":"x"})", "kind",
       "unknown variant `PERSON`"},
      {"preview", R"({"text":"a","spans":[[0,1,"Person"]]})", "spans", "invalid length 3"},
      {"check_rules", R"({"patterns":"a"})", "patterns", "expected a sequence"},
  };
  for (const Case& c : cases) {
    const std::string rejection = error(c.command, c.args);
    EXPECT_TRUE(rejection.starts_with(std::string("命令 ") + c.command + " 的参数 " + c.key))
        << c.args << ": " << rejection;
    EXPECT_NE(rejection.find(c.reader), std::string::npos) << c.args << ": " << rejection;
  }
  EXPECT_EQ(answer("mapping"), "[]") << "a rejected set_replacement changed nothing";
}

TEST_F(DispatcherTest, ExtraMembersAndArgumentlessCommandsRun) {
  EXPECT_EQ(answer("restore", R"({"text":"没有占位符","extra":[1,2],"Text":5})"),
            R"("没有占位符")");
  // Commands without arguments do not look at the shape of what they are given, so even an array
  // is accepted.
  for (const char* args : {"{}", R"({"anything":true})", "[1]", "null"}) {
    EXPECT_EQ(answer("mapping", args), "[]") << args;
    CommandResult status = call("status", args);
    ASSERT_TRUE(status) << args << ": " << status.error();
    EXPECT_EQ((*status)["version"], testing_support::kTestVersion);
  }
}

TEST_F(DispatcherTest, BridgeAnswersSynchronousCallsInArrivalOrder) {
  // Declared before the bridge, as is `answers`, so both outlive the callbacks that use them; the
  // lock is there because callbacks may run on another thread.
  std::mutex mutex;
  std::vector<std::string> answers;
  const auto record = [&](std::string tag) {
    // `tag` is copied because the returned callback outlives this call's parameter.
    return [&, tag](CommandResult result) {
      std::lock_guard lock(mutex);
      answers.push_back(tag + "=" + (result ? write_compact(*result) : "!" + result.error()));
    };
  };
  {
    CommandBridge bridge(context_, 2);
    // Each read must see the save just before it and not the later one, so "一" then "二" shows that
    // calls neither overtake one another nor run together. Failing calls are answered in their
    // place too.
    bridge.invoke("save_dict", R"({"text":"一"})", record("save1"));
    bridge.invoke("get_dict", "", record("get1"));
    bridge.invoke("save_dict", R"({"text":"二"})", record("save2"));
    bridge.invoke("get_dict", "{}", record("get2"));
    bridge.invoke("Get_dict", "{}", record("unknown"));
    bridge.invoke("get_dict", "{not json", record("bad"));
    bridge.invoke("status", "{}", record("status"));
  }  // the destructor finishes what is queued
  // Checked after the scope has closed the bridge; earlier, answers could still be outstanding.
  ASSERT_EQ(answers.size(), 7u);
  EXPECT_EQ(answers[0], "save1=null");
  EXPECT_EQ(answers[1], R"(get1="一")");
  EXPECT_EQ(answers[2], "save2=null");
  EXPECT_EQ(answers[3], R"(get2="二")");
  EXPECT_EQ(answers[4], "unknown=!" + unknown_command_text("Get_dict"));
  EXPECT_TRUE(answers[5].starts_with("bad=!")) << answers[5];
  EXPECT_TRUE(answers[6].starts_with("status={")) << answers[6];
}

}  // namespace
}  // namespace kovra
