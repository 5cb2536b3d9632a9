// The user's report commands: `report_error` sends an error report or feedback, `report_status`
// asks about reports sent earlier. Both run on the task pool (they use the network) and answer
// the service's JSON reply unchanged.
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "app/reports.h"
#include "commands/command_table.h"
#include "kovra/json_record.h"

namespace kovra {
namespace {

// A report id: a JSON integer that fits a signed 64-bit number.
Result<std::int64_t> report_id_from_json(const Json& value) {
  if (value.is_number_unsigned()) {
    const auto id = value.get<std::uint64_t>();
    if (id > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return fail(ErrorKind::Format,
                  "invalid value: integer `" + std::to_string(id) + "`, expected i64");
    }
    return static_cast<std::int64_t>(id);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  return std::unexpected(invalid_type_error(value, "i64"));
}

Result<std::vector<std::int64_t>> report_ids_from_json(const Json& value) {
  return read_list<std::int64_t>(
      value, JsonPlace{}, [](const Json& id, const JsonPlace&) { return report_id_from_json(id); });
}

// The service's reply as the command's answer; its members keep the order they were read in.
CommandResult service_answer(Result<Json> reply) {
  if (!reply) return error_answer(reply.error());
  return OrderedJson::parse(write_compact(*reply));
}

CommandResult report_error_command(CommandContext& context, const CommandArgs& args) {
  auto message = args.required("message", text_from_json);
  if (!message) return std::unexpected(std::move(message.error()));
  auto kind = args.optional("kind", text_from_json);
  if (!kind) return std::unexpected(std::move(kind.error()));
  auto contact = args.optional("contact", text_from_json);
  if (!contact) return std::unexpected(std::move(contact.error()));
  const UserReport report{std::move(*message), std::move(*kind), std::move(*contact)};
  return service_answer(report_error(report_context(context.version), report));
}

CommandResult report_status_command(CommandContext& context, const CommandArgs& args) {
  auto ids = args.required("ids", report_ids_from_json);
  if (!ids) return std::unexpected(std::move(ids.error()));
  return service_answer(report_status(report_context(context.version), *ids));
}

constexpr Command kReportCommands[] = {
    {"report_error", CommandRun::Async, report_error_command},
    {"report_status", CommandRun::Async, report_status_command},
};

}  // namespace

std::span<const Command> report_commands() { return kReportCommands; }

}  // namespace kovra
