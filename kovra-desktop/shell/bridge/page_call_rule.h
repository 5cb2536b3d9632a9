// The rule for calls from the page: an application command (the command table of
// commands/command_table.h) always runs; a service command ("SERVICE.OPERATION") runs only with
// a grant for the calling window (the grants of app/app_config.h). It sits above both, where the
// command table and the application's configuration meet.
//
// Stateless; safe from any thread.
#pragma once

#include <string_view>

namespace kovra {

// How a call from the page is treated.
enum class PageCallRule {
  Application,     // an application command: always allowed
  GrantedService,  // a service command granted to the calling window
  Refused,         // a service command without a grant: rejected, nothing runs
  Unknown,         // no command of either sort has this name
};

// The rule for a call of `name` from `window`: `service` says whether the page called it as a
// service command ("SERVICE.OPERATION") or as an application command.
PageCallRule page_call_rule(std::string_view name, bool service, std::string_view window = "main");

}  // namespace kovra
