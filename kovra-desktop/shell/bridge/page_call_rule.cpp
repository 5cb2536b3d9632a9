// The rule for calls from the page.
#include "bridge/page_call_rule.h"

#include <algorithm>
#include <span>

#include "app/app_config.h"
#include "commands/command_table.h"

namespace kovra {

namespace {

// The service part of "SERVICE.OPERATION" (the whole name when it has no dot).
std::string_view service_of(std::string_view name) { return name.substr(0, name.find('.')); }

}  // namespace

// Sorts a page's call by name, service flag and window. Application calls depend on the command
// table alone; service calls are looked up in the grants first and then among the known services.
PageCallRule page_call_rule(std::string_view name, bool service, std::string_view window) {
  if (!service) {
    return find_command(name) != nullptr ? PageCallRule::Application : PageCallRule::Unknown;
  }
  const std::span<const CommandGrant> grants = command_grants();
  const std::span<const std::string_view> refused = refused_services();
  bool granted = std::ranges::any_of(grants, [&](const CommandGrant& grant) {
    return grant.command == name && grant.window == window;
  });
  if (granted) return PageCallRule::GrantedService;
  // A service is known when it is listed as refused or some grant names it. With only "a.x"
  // granted, "a.y" is therefore Refused, and so is "a.x" from another window.
  bool known_service = std::ranges::find(refused, service_of(name)) != refused.end() ||
                       std::ranges::any_of(grants, [&](const CommandGrant& grant) {
                         return service_of(grant.command) == service_of(name);
                       });
  return known_service ? PageCallRule::Refused : PageCallRule::Unknown;
}

}  // namespace kovra
