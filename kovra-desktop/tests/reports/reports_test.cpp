/*
 * Calls the report functions against a FakeService and checks the JSON they send, the texts that
 * failures turn into, the lines they log and what remains in the error queue. ReportsTest supplies
 * a ReportContext whose callbacks write into the fixture, so a test can see how much log was asked
 * for and what was logged. UploadTest adds a queue file that is refilled before each of its tests.
 * The usual order is to set the reply, make the call, then compare the result and the recorded
 * requests.
 */
#include "app/reports.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/error_queue.h"
#include "app/http_client.h"
#include "app/messages.h"
#include "app/private_items.h"
#include "fake_service.h"

namespace kovra {
namespace {

using testing::FakeService;

// Counts whole pieces, not bytes: 60 times a three-byte character is 60 characters but 180 bytes,
// which is what the length limits below are measured in.
std::string repeat(std::string_view piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedEnv {
 public:
  // The old value is copied into a string first, because setenv may invalidate the pointer getenv
  // returned. The name is kept as a bare pointer and must outlive the object; the callers pass
  // literals. No value removes the variable, while an empty string sets it to empty.
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  // A variable that was not set before is removed again rather than left empty, since the two mean
  // different things to service_base_url.
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class ReportsTest : public ::testing::Test {
 protected:
  ReportContext context(std::string tail = "") {
    ReportContext c;
    c.base_url = service.url();
    c.version = "0.9.2";
    c.machine = "machine-1";
    // The tail is captured by value because the callback runs after this function has returned.
    // The fixture is captured by pointer, so a context must not outlive its test.
    c.log_tail = [this, tail](std::size_t n) {
      tail_lines.push_back(n);
      return tail;
    };
    // The view is copied into a string, as the text behind it need not last beyond the call.
    c.log_line = [this](std::string_view line) { logged.emplace_back(line); };
    return c;
  }

  // Declared before the service, so the variable is set before the server thread starts and put
  // back after that thread has been joined. The value matches none of the paths in the tests, so
  // shortening a home folder to "~" cannot depend on HOME here.
  ScopedEnv home{"HOME", "/nonexistent-home"};
  FakeService service;
  std::vector<std::string> logged;
  std::vector<std::size_t> tail_lines;
};

TEST_F(ReportsTest, ErrorReportBodyIsExact) {
  service.reply(200, R"({"id":7,"no":"R-0007"})");
  const std::string message = "打开 /home/alice/报价单.xlsx 失败，电话 13812345678";
  // The kind "bug" is not a known one and is sent as "error"; the 80-character contact is there to
  // be cut to 60.
  const UserReport report{message, "bug", repeat("联", 80)};

  const Result<Json> reply =
      report_error(context("第一行\n保存 /home/alice/合同.docx 失败"), report);

  ASSERT_TRUE(reply) << reply.error().display();
  EXPECT_EQ(*reply, Json::parse(R"({"id":7,"no":"R-0007"})"));
  const auto received = service.received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].method, "POST");
  EXPECT_EQ(received[0].path, "/api/report");
  EXPECT_EQ(received[0].content_type, "application/json");
  // The error text is scrubbed (it is the application's, not the user's) and its fingerprint
  // comes from the scrubbed text; the log is scrubbed; the contact keeps its first 60
  // characters.
  const std::string fingerprint = error_fingerprint("error", report_safe_text(message));
  // The whole text is compared, so the byte order of the keys and the lack of spaces count too.
  // Inside the raw string, \n is a backslash and an n, the JSON escape for the line break in the
  // log.
  EXPECT_EQ(received[0].body,
            R"({"arch":"x86_64","contact":")" + repeat("联", 60) + R"(","fingerprint":")" +
                fingerprint +
                R"(","kind":"error","log":"第一行\n保存 ~/[文件].docx 失败","machine":"machine-1",)"
                R"("message":"打开 ~/[文件].xlsx 失败，电话 #","os":"linux",)"
                R"("platform":"linux","system":"linux x86_64｜电脑版","version":"0.9.2"})");
  // One entry of 40 means the log was asked for once, with that size.
  EXPECT_EQ(tail_lines, std::vector<std::size_t>{40});
  // The number in the logged line comes from the "no" member of the reply.
  EXPECT_EQ(logged, std::vector<std::string>{"已发送错误报告 R-0007"});
}

TEST_F(ReportsTest, FeedbackHasNoFingerprintAndEmptyContact) {
  service.reply(200, R"({"no":12})");  // a number, not a text: not logged
  const std::string long_message = repeat("字", 3100);

  const Result<Json> reply = report_error(context(), {long_message, "feedback", std::nullopt});

  ASSERT_TRUE(reply) << reply.error().display();
  const Json body = Json::parse(service.received().at(0).body);
  EXPECT_EQ(body["kind"], "feedback");
  EXPECT_EQ(body["fingerprint"], "");
  // A contact that was not given is sent as an empty text, not left out or sent as null.
  EXPECT_EQ(body["contact"], "");
  EXPECT_EQ(body["log"], "");
  // The message limit is 3000 characters, not bytes: the 3100 sent in are cut to 3000, which is
  // 9000 bytes of UTF-8.
  EXPECT_EQ(body["message"], repeat("字", 3000));
  EXPECT_EQ(logged, std::vector<std::string>{"已发送反馈 "});
}

// The items that reached an uploaded report in review: none of them leaves in the automatic parts
// (the error text and the log tail); what the user typed into the feedback goes as written.
TEST_F(ReportsTest, AutomaticPartsCarryNoPersonalItemButFeedbackGoesAsWritten) {
  service.reply(200, R"({"no":"R-1"})");
  const std::string items[] = {"138-9999-0000",
                               "+86 1389 999 0000",
                               "6222 0212 3456 7890 128",
                               "/data/客户资料/张三丰/合同",
                               R"(D:\客户\张三丰的报价.wps)",
                               "报价.rtf",
                               "备份.zip",
                               "设置.json",
                               "张三丰 合同.docx",
                               "zsf@localhost"};
  // Fragments of the items rather than whole ones, so an item that was removed only in part still
  // fails the test.
  const char* pieces[] = {"9999", "1389", "0212", "客户", "张三丰",
                          "合同", "报价", "备份", "设置", "zsf"};
  // The same items appear in two settings: one to a line in the log, and run together with commas
  // in the error text, where the end of one item is harder to tell from the start of the next.
  std::string log;
  std::string error_text = "出错：";
  for (const std::string& item : items) {
    log += "2025-01-01 00:00:00 处理 " + item + " 失败\n";
    error_text += item + "，";
  }

  report_error(context(log), {error_text, "error", std::nullopt});
  const Json error = Json::parse(service.received().back().body);
  for (const char* piece : pieces) {
    EXPECT_EQ(error["log"].get<std::string>().find(piece), std::string::npos) << piece;
    EXPECT_EQ(error["message"].get<std::string>().find(piece), std::string::npos) << piece;
  }
  // The time stamp and the words around the item must survive: scrubbing replaces the number and
  // does not blank the line or mistake the date's digits for a phone number.
  EXPECT_TRUE(error["log"].get<std::string>().starts_with("2025-01-01 00:00:00 处理 [手机号] 失败"))
      << error["log"];

  const std::string feedback = "我的电话 138-9999-0000，文件是 张三丰 合同.docx";
  report_error(context(log), {feedback, "feedback", "138-9999-0000"});
  const Json sent = Json::parse(service.received().back().body);
  EXPECT_EQ(sent["message"], feedback);
  EXPECT_EQ(sent["contact"], "138-9999-0000");
  // The kind changes how the message is treated, not the log: the same raw log gives the same
  // scrubbed text in both reports.
  EXPECT_EQ(sent["log"], error["log"]);
}

// The kind is matched exactly, so a capital letter, an empty text or no kind at all gives an error
// report, with the scrubbing and fingerprint that go with it.
TEST_F(ReportsTest, AnyKindButFeedbackIsAnError) {
  for (const std::optional<std::string>& kind :
       {std::optional<std::string>(), std::optional<std::string>("Feedback"),
        std::optional<std::string>("error"), std::optional<std::string>("")}) {
    report_error(context(), {"出错了", kind, std::nullopt});
    const Json body = Json::parse(service.received().back().body);
    EXPECT_EQ(body["kind"], "error") << kind.value_or("(none)");
    EXPECT_EQ(body["fingerprint"], error_fingerprint("error", "出错了")) << kind.value_or("(none)");
  }
}

TEST_F(ReportsTest, StatusSendsTheFirstTwentyIds) {
  service.reply(200, R"([{"id":1,"reply":"已修复"}])");
  std::vector<std::int64_t> ids;
  // Multiples of 10^12 do not fit in 32 bits, so a narrowed id or one written with an exponent
  // would show in the body.
  for (std::int64_t i = 1; i <= 25; ++i) ids.push_back(i * 1'000'000'000'000LL);

  const Result<Json> reply = report_status(context(), ids);

  ASSERT_TRUE(reply) << reply.error().display();
  EXPECT_EQ(*reply, Json::parse(R"([{"id":1,"reply":"已修复"}])"));
  const auto received = service.received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].path, "/api/report/status");
  std::string expected = R"({"ids":[)";
  for (std::int64_t i = 1; i <= 20; ++i) {
    expected += (i > 1 ? "," : "") + std::to_string(i * 1'000'000'000'000LL);
  }
  expected += R"(],"machine":"machine-1"})";
  EXPECT_EQ(received[0].body, expected);
  EXPECT_TRUE(logged.empty());
}

// An empty list is answered with an empty array as a success, without a request.
TEST_F(ReportsTest, StatusWithoutIdsAsksNobody) {
  const Result<Json> reply = report_status(context(), {});
  ASSERT_TRUE(reply);
  EXPECT_EQ(*reply, Json::array());
  EXPECT_TRUE(service.received().empty());
}

TEST_F(ReportsTest, ServiceFailuresBecomeTheirTexts) {
  struct Case {
    int status;
    std::string body;
    std::string expected;  // "" for success
  };
  // A body that does not parse gives the "unreadable" text whatever the status. With a failing
  // status, a text under "error" is passed on as it is; JSON without one, such as a number there
  // or an array, gives the "busy" text. The last two bodies are well-formed JSON but still count
  // as unreadable: one is nested 300 deep, the other is two bytes over the reply limit.
  const Case cases[] = {
      {200, R"({"no":"R-1"})", ""},
      {201, "[1,2]", ""},
      {500, R"({"error":"今天维护，明天再来"})", "今天维护，明天再来"},
      {400, R"({"error":"内容太长"})", "内容太长"},
      {500, "<html>oops</html>", "服务器返回的内容看不懂，请稍后再试"},
      {200, "<html>oops</html>", "服务器返回的内容看不懂，请稍后再试"},
      {200, "", "服务器返回的内容看不懂，请稍后再试"},
      {503, R"({"message":"busy"})", "服务器忙，请稍后再试"},
      {503, R"({"error":42})", "服务器忙，请稍后再试"},
      {502, R"(["error"])", "服务器忙，请稍后再试"},
      {302, "{}", "服务器忙，请稍后再试"},
      {200, std::string(300, '[') + std::string(300, ']'), "服务器返回的内容看不懂，请稍后再试"},
      {200, "[" + std::string(kDefaultMaxReplyBytes, ' ') + "]",
       "服务器返回的内容看不懂，请稍后再试"},
  };
  for (const Case& c : cases) {
    service.reply(c.status, c.body);
    // The fixture is shared by all the cases, so lines logged by an earlier one would spoil the
    // counts below.
    logged.clear();
    const Result<Json> reply = report_error(context(), {"出错了", std::nullopt, std::nullopt});
    // Cut to 80 bytes so that a failure does not print the oversized body.
    const std::string where = std::to_string(c.status) + " " + c.body.substr(0, 80);
    if (c.expected.empty()) {
      ASSERT_TRUE(reply) << where << ": " << reply.error().display();
      EXPECT_EQ(*reply, Json::parse(c.body)) << where;
      // A line is logged even for the reply [1,2], which has no "no" member to show.
      EXPECT_EQ(logged.size(), 1u) << where;
    } else {
      ASSERT_FALSE(reply) << where;
      EXPECT_EQ(reply.error().display(), c.expected) << where;
      EXPECT_TRUE(logged.empty()) << where;  // a failed report logs nothing
    }
  }
  // Ties the texts spelled out in the table to the constants.
  EXPECT_EQ(messages::kServiceReplyUnreadable, "服务器返回的内容看不懂，请稍后再试");
  EXPECT_EQ(messages::kServiceBusy, "服务器忙，请稍后再试");
}

TEST_F(ReportsTest, UnreachableOrRefusedServiceFailsWithTheNetworkText) {
  std::string closed_port;
  {
    // The service picks a free port and gives it up at the end of this block, which leaves an
    // address where nothing should be listening.
    FakeService gone;
    closed_port = gone.url();
  }
  // Addresses that are refused are never contacted: documentation-only hosts and ports.
  for (const std::string& base : {closed_port, std::string("http://192.0.2.1:9/pay"),
                                  std::string("http://127.0.0.1@192.0.2.1:9"), std::string()}) {
    ReportContext c = context();
    c.base_url = base;
    // One id is needed here: with an empty list the call would succeed without trying the address.
    const Result<Json> reply = report_status(c, std::vector<std::int64_t>{1});
    ASSERT_FALSE(reply) << base;
    EXPECT_EQ(reply.error().display(), "连不上拓岚护卷服务器，请检查网络后重试") << base;
  }
}

TEST_F(ReportsTest, BaseAddressComesFromTheEnvironmentAndIsUsedAsGiven) {
  {
    ScopedEnv unset("KOVRA_PAY_URL", std::nullopt);
    const std::string base = service_base_url();
    EXPECT_EQ(base, kDefaultServiceUrl);
    // Pins the length of the built-in address, so a changed default does not pass unnoticed.
    EXPECT_EQ(base.size(), 30u);
    EXPECT_TRUE(base.starts_with("https://") && base.ends_with("/pay")) << base;
  }
  {
    // The byte 0xFF cannot occur in UTF-8; such a value is ignored in favour of the default.
    ScopedEnv invalid("KOVRA_PAY_URL", std::string("http://127.0.0.1:1/\xff"));
    EXPECT_EQ(service_base_url(), kDefaultServiceUrl);
  }
  {
    // Set but empty is not the same as unset: the empty text is used as the base, and requests
    // made with it fail as in the test above.
    ScopedEnv empty("KOVRA_PAY_URL", std::string());
    EXPECT_EQ(service_base_url(), "");
  }

  // Must come before report_context, which takes the base address from the environment. It stays
  // set until the end of the test.
  ScopedEnv set("KOVRA_PAY_URL", service.url() + "/pay");
  ReportContext c = report_context("0.9.2");
  EXPECT_EQ(c.base_url, service.url() + "/pay");
  EXPECT_EQ(c.machine.size(), 16u);
  c.log_line = [](std::string_view) {};
  c.log_tail = [](std::size_t) { return std::string(); };
  ASSERT_TRUE(report_error(c, {"出错了", std::nullopt, std::nullopt}));
  ASSERT_TRUE(report_status(c, std::vector<std::int64_t>{3}));
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "reports-base";
  // Clears what an interrupted earlier run may have left, so the queue holds just the record added
  // below.
  std::filesystem::remove_all(dir);
  ErrorQueue queue(dir / "pending-errors.json");
  record_error(queue, "auto", "模型加载失败");
  // The service still has its initial reply, status 200 with an empty object, which is enough for
  // all three calls to succeed.
  ASSERT_EQ(upload_error_reports(c, &queue, [] { return true; }), UploadOutcome::Sent);

  std::vector<std::string> paths;
  for (const auto& request : service.received()) paths.push_back(request.path);
  // The path in the base address is kept and the call's own path is appended: "/pay" and
  // "/api/report" give "/pay/api/report".
  EXPECT_EQ(paths, (std::vector<std::string>{"/pay/api/report", "/pay/api/report/status",
                                             "/pay/api/errors"}));
  std::filesystem::remove_all(dir);
}

TEST(ReportForms, UploadItemsKeepTheirKeysInByteOrder) {
  const std::vector<QueuedError> reports = {{"auto:1", "auto", "读取失败", 2},
                                            {"crash:2", "crash", "x", -1}};
  // The keys are sorted, not in the order of the struct's members, and a count of -1 is written as
  // it stands.
  EXPECT_EQ(write_compact(reports_to_json(reports)),
            R"([{"count":2,"fingerprint":"auto:1","kind":"auto","message":"读取失败"},)"
            R"({"count":-1,"fingerprint":"crash:2","kind":"crash","message":"x"}])");
  // The last id is 2^53 + 1, which a double cannot hold; passing through floating point would turn
  // it into 9007199254740992.
  const std::vector<std::int64_t> ids = {5, -7, 9007199254740993};
  EXPECT_EQ(write_compact(ids_to_json(ids)), "[5,-7,9007199254740993]");
  EXPECT_EQ(write_compact(ids_to_json({})), "[]");
}

// The argument follows the bar; the system and architecture come before it, as in the "system"
// member of the report bodies.
TEST(SystemLabel, SaysWhatIsTrue) { EXPECT_EQ(system_label("电脑版"), "linux x86_64｜电脑版"); }

class UploadTest : public ReportsTest {
 protected:
  // The queue object already exists when the folder is removed, as members are built before SetUp
  // runs. Four calls leave three records, because the repeated text is merged into one.
  void SetUp() override {
    std::filesystem::remove_all(dir);
    record_error(queue, "auto", "PDF 组件加载失败：找不到文件");
    record_error(queue, "crash", "程序出错 src/batch.rs:10：索引越界");
    record_error(queue, "auto", "界面出错：TypeError");
    record_error(queue, "auto", "界面出错：TypeError");
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Must stay above the queue, whose initialiser uses it.
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "reports-upload";
  ErrorQueue queue{dir / "pending-errors.json"};
  int settings_reads = 0;
  // Counts how often the permission is asked for, so a test can tell whether and when the settings
  // were read.
  std::function<bool()> allowed(bool value) {
    return [this, value] {
      ++settings_reads;
      return value;
    };
  }
};

TEST_F(UploadTest, SendsEveryQueuedRecordAndRemovesThem) {
  // Taken before the upload, since the records that were sent are gone from the queue afterwards.
  const std::vector<QueuedError> queued = pending_errors(queue);
  ASSERT_EQ(queued.size(), 3u);

  EXPECT_EQ(upload_error_reports(context(), &queue, allowed(true)), UploadOutcome::Sent);

  const auto received = service.received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].path, "/api/errors");
  EXPECT_EQ(received[0].content_type, "application/json");
  EXPECT_EQ(received[0].body, R"({"arch":"x86_64","items":)" +
                                  write_compact(reports_to_json(queued)) +
                                  R"(,"machine":"machine-1","os":"linux","platform":"linux",)"
                                  R"("system":"linux x86_64｜电脑版","version":"0.9.2"})");
  // The items are the queue's records in fingerprint order, members in byte order.
  const Json items = Json::parse(received[0].body)["items"];
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].dump().substr(0, 9), R"({"count":)");
  EXPECT_LT(items[0]["fingerprint"].get<std::string>(), items[1]["fingerprint"].get<std::string>());
  // The 3 is the number of records, not of occurrences, of which there were four.
  EXPECT_EQ(logged, std::vector<std::string>{
                        "已自动发送错误报告 3 类（不含你的文字和文件，可在「关于」里关闭）"});
  // Once its last record is removed, the queue's file is deleted rather than left empty.
  EXPECT_FALSE(std::filesystem::exists(queue.file()));
}

TEST_F(UploadTest, ErrorsQueuedDuringTheUploadStay) {
  // Runs on the server's thread after the request has arrived, so what is sent is already fixed
  // while the upload waits for its reply. The queue must accept records during that wait.
  service.during_request([this] {
    record_error(queue, "auto", "OCR 模型加载失败");     // new while the request is in flight
    record_error(queue, "auto", "界面出错：TypeError");  // a sent one happens again
  });

  EXPECT_EQ(upload_error_reports(context(), &queue, allowed(true)), UploadOutcome::Sent);

  const std::vector<QueuedError> left = pending_errors(queue);
  ASSERT_EQ(left.size(), 2u);
  for (const QueuedError& record : left) {
    // The repeated error was queued twice before the upload and once during it; taking off the two
    // that were sent leaves 1. The new error was not part of the upload and keeps its count of 1.
    EXPECT_EQ(record.count, 1) << record.message;
    EXPECT_TRUE(record.message == "OCR 模型加载失败" || record.message == "界面出错：TypeError")
        << record.message;
  }
}

TEST_F(UploadTest, NothingIsSentWhenNotAllowedOrNothingQueuedOrTheServiceFails) {
  const std::string before = pending_errors(queue).at(0).fingerprint;

  EXPECT_EQ(upload_error_reports(context(), &queue, allowed(false)), UploadOutcome::NotAllowed);
  // The permission is read once, and a refusal ends the upload before any request.
  EXPECT_EQ(settings_reads, 1);
  EXPECT_TRUE(service.received().empty());

  service.reply(500, R"({"error":"维护中"})");
  EXPECT_EQ(upload_error_reports(context(), &queue, allowed(true)), UploadOutcome::Failed);
  EXPECT_EQ(service.received().size(), 1u);
  // Records leave the queue after a successful reply, not on sending, so a failed upload can be
  // tried again with the same three.
  EXPECT_EQ(pending_errors(queue).size(), 3u);
  EXPECT_EQ(pending_errors(queue).at(0).fingerprint, before);
  EXPECT_TRUE(logged.empty());  // a failed upload is silent

  // An empty or missing queue neither reads the settings nor sends.
  clear_error_queue(queue);
  settings_reads = 0;
  EXPECT_EQ(upload_error_reports(context(), &queue, allowed(true)), UploadOutcome::NothingQueued);
  EXPECT_EQ(upload_error_reports(context(), nullptr, allowed(true)), UploadOutcome::NothingQueued);
  EXPECT_EQ(settings_reads, 0);
  // Still the one request from the failed upload above.
  EXPECT_EQ(service.received().size(), 1u);
}

}  // namespace
}  // namespace kovra
