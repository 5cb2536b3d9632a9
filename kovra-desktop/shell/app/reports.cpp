/*
 * Builds the JSON bodies of the service requests, posts them through `send_service_request` and
 * turns the replies into values, user texts or upload outcomes. Both kinds of report start from
 * `add_origin`, while a status query names only the ids and the machine. Nothing is kept between
 * calls: the address, version, machine and log access arrive in a `ReportContext`, and the error
 * queue as a pointer. The automatic upload copies the queued records first, sends that copy, and
 * touches the queue again only after a successful reply.
 */
#include "app/reports.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "app/http_client.h"
#include "app/log.h"
#include "app/machine_id.h"
#include "app/messages.h"
#include "app/private_items.h"
#include "kovra/text.h"

namespace kovra {
namespace {

// The first `n` characters of a text; ill-formed UTF-8 is repaired first.
std::string first_chars(std::string_view text, std::size_t n) {
  // The result is copied into a string within this expression, while the repaired text still
  // exists.
  return std::string(utf8_prefix(utf8_repair(text), n));
}

std::string url_for(const ReportContext& context, std::string_view path) {
  // Nothing is normalised, so the base address must not end in a slash: a base ending in "/pay"
  // gives "/pay/api/report", one ending in "/pay/" gives "/pay//api/report".
  std::string url = context.base_url;
  url += path;
  return url;
}

// The members every report of this client carries about where it comes from.
void add_origin(Json& body, const ReportContext& context) {
  body["arch"] = kReportArch;
  body["machine"] = context.machine;
  body["os"] = kReportOs;
  body["platform"] = kReportPlatform;
  body["system"] = system_label(messages::kDesktopClientLabel);
  body["version"] = context.version;
}

// Every failure made here has the kind Plain, so callers can tell them apart only by their text.
Result<Json> fail_with(std::string_view text) { return fail(ErrorKind::Plain, std::string(text)); }

}  // namespace

std::string service_base_url() {
  // `getenv` needs a terminated string, which a `string_view` does not promise, hence the
  // temporary copy.
  const char* value = std::getenv(std::string(kServiceUrlVariable).c_str());
  if (value != nullptr && utf8_valid(value)) return value;
  return std::string(kDefaultServiceUrl);
}

std::string system_label(std::string_view client) {
  std::string label(kReportOs);
  label += ' ';
  label += kReportArch;
  label += "｜";
  label += client;
  return label;
}

ReportContext report_context(std::string version) {
  ReportContext context;
  context.base_url = service_base_url();
  context.version = std::move(version);
  context.machine = machine_identifier();
  // The lambdas capture nothing, so the context may be copied or outlive this call.
  context.log_tail = [](std::size_t n) { return log_tail(n); };
  context.log_line = [](std::string_view message) { log_line(message); };
  return context;
}

Result<Json> send_service_request(std::string_view url, std::string_view json_body) {
  HttpRequest request;
  request.method = HttpMethod::Post;
  request.url = url;
  request.content_type = "application/json";
  request.body = json_body;
  const HttpClient client(kServiceTimeout);
  Result<HttpResponse> response = client.send(request);
  if (!response) {
    const bool unreadable = response.error().kind == ErrorKind::Format;  // an oversized reply
    return fail_with(unreadable ? messages::kServiceReplyUnreadable
                                : messages::kServiceUnreachable);
  }

  // Parsing comes before the status check because a refusal carries its text in the JSON body too.
  // A 502 with an HTML page therefore ends as an unreadable reply, not as a busy service.
  Result<JsonDocument> reply = parse_json(response->body);
  if (!reply) return fail_with(messages::kServiceReplyUnreadable);
  if (response->status >= 200 && response->status <= 299) return std::move(reply->value);

  const Json& value = reply->value;
  if (value.is_object()) {
    // The string check must precede `get_ref`; an "error" that is a number or null falls through
    // to the busy text.
    const auto error = value.find("error");
    if (error != value.end() && error->is_string()) {
      return fail_with(error->get_ref<const std::string&>());
    }
  }
  return fail_with(messages::kServiceBusy);
}

Result<Json> report_error(const ReportContext& context, const UserReport& report) {
  const bool feedback = report.kind && *report.kind == kReportKindFeedback;
  // Feedback is what the user wrote on purpose and goes as written; an error report carries the
  // application's own error text, scrubbed whole and then cut.
  const std::string message =
      feedback ? first_chars(report.message, kReportMessageChars)
               : first_chars(report_safe_text(report.message), kReportMessageChars);
  const std::string contact =
      report.contact ? first_chars(*report.contact, kReportContactChars) : std::string();

  Json body = Json::object();
  add_origin(body, context);
  body["contact"] = contact;
  // The fingerprint is taken from the scrubbed and cut message, the same text the service
  // receives. Errors that differ only in a file name, such as "A1.docx" and "B2.docx", both
  // contribute "[文件].docx".
  body["fingerprint"] = feedback ? std::string() : error_fingerprint(kReportKindError, message);
  body["kind"] = feedback ? kReportKindFeedback : kReportKindError;
  // A context without a log reader sends an empty log; calling an empty `std::function` would
  // throw.
  body["log"] = report_safe_log(context.log_tail ? context.log_tail(kReportLogLines) : "");
  body["message"] = message;

  Result<Json> reply = send_service_request(url_for(context, kUserReportPath), write_compact(body));
  if (!reply) return reply;

  std::string line(messages::kReportSentPrefix);
  line += feedback ? messages::kReportSentFeedback : messages::kReportSentError;
  line += ' ';
  if (reply->is_object()) {
    const auto no = reply->find("no");
    // Without a textual "no" the line simply ends after the blank.
    if (no != reply->end() && no->is_string()) line += no->get_ref<const std::string&>();
  }
  if (context.log_line) context.log_line(line);
  return reply;
}

Json reports_to_json(std::span<const QueuedError> reports) {
  // Starting from an explicit array makes an empty list "[]" instead of null.
  Json out = Json::array();
  for (const QueuedError& report : reports) {
    Json item = Json::object();
    item["fingerprint"] = report.fingerprint;
    item["kind"] = report.kind;
    item["message"] = report.message;
    item["count"] = report.count;
    out.push_back(std::move(item));
  }
  return out;
}

Json ids_to_json(std::span<const std::int64_t> ids) {
  Json out = Json::array();
  for (const std::int64_t id : ids) out.push_back(id);
  return out;
}

Result<Json> report_status(const ReportContext& context, std::span<const std::int64_t> ids) {
  if (ids.empty()) return Json::array();
  Json body = Json::object();
  // `first` must not be asked for more than the span holds, hence the minimum: 3 ids send 3, while
  // 25 send the first 20 and the other 5 are not asked about.
  body["ids"] = ids_to_json(ids.first(std::min(ids.size(), kReportStatusMaxIds)));
  body["machine"] = context.machine;
  return send_service_request(url_for(context, kReportStatusPath), write_compact(body));
}

UploadOutcome upload_error_reports(const ReportContext& context, ErrorQueue* queue,
                                   const std::function<bool()>& auto_report_allowed) {
  if (queue == nullptr) return UploadOutcome::NothingQueued;
  const std::vector<QueuedError> records = pending_errors(*queue);
  if (records.empty()) return UploadOutcome::NothingQueued;
  // Permission is asked only once there is something to send, so an idle pass reads no settings. A
  // missing callback counts as a refusal.
  if (!auto_report_allowed || !auto_report_allowed()) return UploadOutcome::NotAllowed;

  Json body = Json::object();
  add_origin(body, context);
  body["items"] = reports_to_json(records);
  // A 2xx status with a body that is not JSON also counts as failed, so the same records go out
  // again on the next pass.
  if (!send_service_request(url_for(context, kAutoReportPath), write_compact(body))) {
    return UploadOutcome::Failed;
  }

  remove_sent_errors(*queue, records);
  if (context.log_line) {
    std::string line(messages::kAutoReportsSentPrefix);
    // This counts records, not occurrences: two records with counts 5 and 1 are logged as 2.
    line += std::to_string(records.size());
    line += messages::kAutoReportsSentSuffix;
    context.log_line(line);
  }
  return UploadOutcome::Sent;
}

}  // namespace kovra
