// The page's calls of the shell's own services.
#include "bridge/page_services.h"

#include <string>

#include "app/app_config.h"
#include "bridge/page_call_rule.h"
#include "commands/command_args.h"
#include "commands/messages.h"
#include "kovra/json_record.h"

namespace kovra {

namespace {

// Answers a page's service call in two steps: page_call_rule decides from the name whether it may
// run, and only a granted one goes on to the work, here the clipboard write.
constexpr std::string_view kWriteClipboard = "clipboard.write_text";

}  // namespace

CommandResult run_page_service(std::string_view name, const Json& args,
                               const ClipboardWriter& write_clipboard) {
  // No window is passed, so the grants of the default "main" apply.
  switch (page_call_rule(name, /*service=*/true)) {
    case PageCallRule::GrantedService:
      break;
    case PageCallRule::Refused:
      return std::unexpected(refused_call_text(name));
    case PageCallRule::Application:
    case PageCallRule::Unknown:
      return std::unexpected(unknown_command_text(name));
  }
  if (name == kWriteClipboard) {
    auto text = CommandArgs(name, args).required("text", text_from_json);
    if (!text) return std::unexpected(std::move(text.error()));
    if (!write_clipboard(*text))
      return std::unexpected(std::string(messages::kClipboardWriteFailed));
  }
  // A granted service other than the clipboard write also ends here, with a null answer.
  return null_answer();
}

}  // namespace kovra
