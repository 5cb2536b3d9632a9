/*
 * Runs the two report commands against a fake service that gives scripted replies and keeps the
 * requests it receives. A test sets a reply, runs a command, then checks both the command's answer
 * and what was sent. The fixture starts the service first and then points the address variable at
 * it, so commands must run while both exist. The last test goes through a real dispatcher and task
 * pool instead, and waits for the answer to arrive by callback.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <future>
#include <optional>
#include <string>

#include "../reports/fake_service.h"
#include "app/reports.h"
#include "app/task_pool.h"
#include "command_test_support.h"

namespace kovra {
namespace {

using testing::FakeService;
using testing::ReceivedRequest;
using testing_support::CommandTest;

// Points the service address at the fake service for one test and restores the old value.
class ServiceUrl {
 public:
  explicit ServiceUrl(const std::string& url) {
    const char* old = getenv(kServiceUrlVariable.data());
    // The value is copied at once, because the pointer from getenv may stop being valid when
    // setenv changes the variable.
    if (old != nullptr) old_ = old;
    setenv(kServiceUrlVariable.data(), url.c_str(), 1);
  }
  // A variable that was unset is removed again, not set to an empty text, since programs can tell
  // the two apart.
  ~ServiceUrl() {
    if (old_) {
      setenv(kServiceUrlVariable.data(), old_->c_str(), 1);
    } else {
      unsetenv(kServiceUrlVariable.data());
    }
  }
  // A copy would restore the variable a second time, perhaps while another test's address is in
  // use.
  ServiceUrl(const ServiceUrl&) = delete;
  ServiceUrl& operator=(const ServiceUrl&) = delete;

 private:
  std::optional<std::string> old_;
};

class ReportCommandsTest : public CommandTest {
 protected:
  FakeService service_;
  // Needs the running service's address, so it is declared after it. It is also destroyed first,
  // which restores the variable before the service goes away.
  ServiceUrl url_{service_.url()};
};

TEST_F(ReportCommandsTest, ReportErrorSendsTheReportAndAnswersTheReply) {
  service_.reply(200, R"({"id":42,"no":"R-0042"})");
  // Only `message`: kind and contact have no value, so it is an error report without contact.
  EXPECT_EQ(answer("report_error", R"({"message":"导出时卡住了"})"), R"({"id":42,"no":"R-0042"})");
  ASSERT_EQ(service_.received().size(), 1u);
  const ReceivedRequest sent = service_.received()[0];
  EXPECT_EQ(sent.path, "/api/report");
  const Json body = Json::parse(sent.body);
  EXPECT_EQ(body["kind"], "error");
  EXPECT_EQ(body["contact"], "");
  EXPECT_EQ(body["version"], testing_support::kTestVersion);

  // The reply set above also serves this second request. The unknown argument "extra" does not
  // cause an error.
  ASSERT_EQ(answer("report_error",
                   R"({"message":"建议","kind":"feedback","contact":"微信 abc","extra":1})"),
            R"({"id":42,"no":"R-0042"})");
  const Json feedback = Json::parse(service_.received().back().body);
  EXPECT_EQ(feedback["kind"], "feedback");
  EXPECT_EQ(feedback["contact"], "微信 abc");
}

TEST_F(ReportCommandsTest, ReportFailuresAreTheServiceTexts) {
  // The service's own error text reaches the user unchanged, even with status 500. A reply of 200
  // that is not JSON gets a fixed text instead.
  service_.reply(500, R"({"error":"今天不收报告"})");
  EXPECT_EQ(error("report_error", R"({"message":"x"})"), "今天不收报告");
  service_.reply(200, "不是 JSON");
  EXPECT_EQ(error("report_status", R"({"ids":[1]})"), "服务器返回的内容看不懂，请稍后再试");
}

TEST_F(ReportCommandsTest, ReportStatusAsksAboutTheIds) {
  EXPECT_EQ(answer("report_status", R"({"ids":[]})"), "[]");
  EXPECT_TRUE(service_.received().empty()) << "no request for an empty list";

  service_.reply(200, R"([{"id":7,"no":"R-7","status":"resolved","reply":"已修复"}])");
  // A negative id is sent on as it is. The answer has "reply" before "status", unlike the
  // service's text, so it is written anew and not passed through.
  EXPECT_EQ(answer("report_status", R"({"ids":[7,-3]})"),
            R"([{"id":7,"no":"R-7","reply":"已修复","status":"resolved"}])");
  ASSERT_EQ(service_.received().size(), 1u);
  EXPECT_EQ(service_.received()[0].path, "/api/report/status");
  EXPECT_EQ(Json::parse(service_.received()[0].body)["ids"], Json::parse("[7,-3]"));

  // A fraction, a text, 2 to the power 63, which is one more than a signed 64-bit number holds,
  // and a number in place of the list.
  for (const char* args : {R"({"ids":[1.5]})", R"({"ids":["7"]})",
                           R"({"ids":[9223372036854775808]})", R"({"ids":7})"}) {
    EXPECT_TRUE(error("report_status", args).starts_with("命令 report_status 的参数 ids")) << args;
  }
  // Still the one request from before: bad ids are refused without asking the service.
  EXPECT_EQ(service_.received().size(), 1u);
}

TEST_F(ReportCommandsTest, ReportCommandsRunOnThePool) {
  EXPECT_EQ(find_command("report_error")->run, CommandRun::Async);
  EXPECT_EQ(find_command("report_status")->run, CommandRun::Async);
  service_.reply(200, R"([])");
  TaskPool pool(1);
  Dispatcher dispatcher(context_, pool);
  std::promise<CommandResult> answered;
  ASSERT_TRUE(dispatcher.dispatch("report_status", Json::parse(R"({"ids":[1]})"),
                                  [&](CommandResult result) { answered.set_value(result); }));
  // The future may be taken after the dispatch, because the promise keeps an answer that has
  // already arrived.
  std::future<CommandResult> future = answered.get_future();
  // The time limit turns an answer that never comes into a failed test instead of a hanging one.
  ASSERT_EQ(future.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  CommandResult result = future.get();
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(write_compact(*result), "[]");
}

}  // namespace
}  // namespace kovra
