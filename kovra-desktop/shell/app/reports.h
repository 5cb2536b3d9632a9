// Reports to the maker's service: the user's own error reports and feedback ("/api/report"), the
// status of reports sent earlier ("/api/report/status") and the upload of the automatic reports
// queued in `pending-errors.json` ("/api/errors").
//
// Every request is one POST of a compact JSON object (members in byte order of their names,
// content type application/json) to the base address followed directly by the path, with a
// total time-out of 15 seconds. The base address comes from the environment variable
// `KOVRA_PAY_URL`, else the built-in address; only https addresses, or plain http to the loopback
// address (local test services), are ever contacted. The reply is read as JSON and turned into a
// value or one of the Chinese texts of messages.h (or the service's own "error" text).
//
// Stateless: every function may run on any thread, any number at a time. No lock is held across
// a request; the error queue's lock is taken only for its own file accesses.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/error_queue.h"
#include "kovra/error.h"
#include "kovra/json_record.h"

namespace kovra {

// The environment variable that overrides the service's base address.
inline constexpr std::string_view kServiceUrlVariable = "KOVRA_PAY_URL";
// The built-in base address of the maker's service.
inline constexpr std::string_view kDefaultServiceUrl = "https://apps.kovra.example/pay";

// The paths of the three requests, appended to the base address as they are.
inline constexpr std::string_view kUserReportPath = "/api/report";
inline constexpr std::string_view kReportStatusPath = "/api/report/status";
inline constexpr std::string_view kAutoReportPath = "/api/errors";

// The total time-out of one request.
inline constexpr std::chrono::seconds kServiceTimeout{15};

// Pacing of the automatic upload: the first pass this long after start, then one pass this long
// after the end of the previous one.
inline constexpr std::chrono::seconds kFirstUploadDelay{20};
inline constexpr std::chrono::seconds kUploadInterval{600};

// Limits of a user's report, in characters (code points), and of a status query, in ids.
inline constexpr std::size_t kReportMessageChars = 3000;
inline constexpr std::size_t kReportContactChars = 60;
inline constexpr std::size_t kReportStatusMaxIds = 20;

// What the reports say about the system they come from.
inline constexpr std::string_view kReportOs = "linux";
inline constexpr std::string_view kReportPlatform = "linux";
inline constexpr std::string_view kReportArch = "x86_64";

// The user's report kinds: "feedback" only when the page says so exactly, "error" otherwise.
inline constexpr std::string_view kReportKindFeedback = "feedback";
inline constexpr std::string_view kReportKindError = "error";

// The base address: `KOVRA_PAY_URL` when it is set and valid UTF-8, used unchanged (also when
// empty, which then contacts nobody); otherwise `kDefaultServiceUrl`.
std::string service_base_url();

// "linux x86_64｜" followed by `client`; the reports pass "电脑版" (the desktop client).
std::string system_label(std::string_view client);

// What the reports take from the rest of the application. `report_context` fills it for the
// running application; tests stand in for any part.
struct ReportContext {
  std::string base_url;  // the service's base address
  std::string version;   // the application's version
  std::string machine;   // the identifier of this computer (never the raw machine id)
  // The last n lines of the log, and a log line writer.
  std::function<std::string(std::size_t)> log_tail;
  std::function<void(std::string_view)> log_line;
};

// The context of the running application: `service_base_url`, `machine_identifier` and the
// application log.
ReportContext report_context(std::string version);

// Posts one JSON body to `url` and turns the exchange into the reply's JSON value or an error
// whose message is the text for the user:
//   - no connection, name, TLS or time-out failure, or an address that is not allowed:
//     "连不上拓岚护卷服务器，请检查网络后重试";
//   - a body that is not JSON (decided before the status is looked at):
//     "服务器返回的内容看不懂，请稍后再试";
//   - a status outside 200..299: the reply's "error" when it is a JSON string, else
//     "服务器忙，请稍后再试".
Result<Json> send_service_request(std::string_view url, std::string_view json_body);

// A user's report as the page sends it.
struct UserReport {
  std::string message;                 // the user's text
  std::optional<std::string> kind;     // "feedback" for feedback; anything else is an error
  std::optional<std::string> contact;  // how to reach the user, when given
};

// Sends a user's report to "/api/report": the contact cut to 60 characters ("" when none) and
// the feedback text cut to 3,000, both as the user wrote them; for an error report, whose text is
// the application's error text, that text scrubbed (`report_safe_text`) and then cut to 3,000,
// and its fingerprint; the last 40 lines of the log, scrubbed line by line (`report_safe_log`);
// the machine, system and version. On success
// logs "已发送反馈 NO" or "已发送错误报告 NO" (NO the reply's `no` when it is a text) and answers
// the reply; on failure answers the error of `send_service_request` and logs nothing.
Result<Json> report_error(const ReportContext& context, const UserReport& report);

// Asks "/api/report/status" about the first 20 of `ids` for this machine and answers the reply.
// With no ids it answers an empty JSON array without any request. Logs nothing.
Result<Json> report_status(const ReportContext& context, std::span<const std::int64_t> ids);

// The `items` of the automatic report upload: one generic object per queued report, in list
// order, its members therefore written as count, fingerprint, kind, message.
Json reports_to_json(std::span<const QueuedError> reports);

// The report ids of `report_status`, as a JSON array of signed integers in list order.
Json ids_to_json(std::span<const std::int64_t> ids);

// What one pass of the automatic upload did.
enum class UploadOutcome {
  NothingQueued,  // no queue (no log folder) or no queued record: nothing read, nothing sent
  NotAllowed,     // records are queued but the user switched automatic reports off
  Sent,           // the records were sent and removed from the queue
  Failed,         // the request failed; the queue is kept for the next pass
};

// One pass of the automatic upload. With a queue holding at least one record, asks
// `auto_report_allowed` (which reads the settings afresh); when allowed, posts every queued record
// to "/api/errors". On success removes exactly the records that were sent (what was queued while
// the request was in flight stays) and logs "已自动发送错误报告 N 类（不含你的文字和文件，可在
// 「关于」里关闭）"; a failure is silent and changes nothing. The scheduler calls it
// `kFirstUploadDelay` after start and then every `kUploadInterval`.
UploadOutcome upload_error_reports(const ReportContext& context, ErrorQueue* queue,
                                   const std::function<bool()>& auto_report_allowed);

}  // namespace kovra
