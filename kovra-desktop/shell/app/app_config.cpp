// The application configuration and the rule for calls from the page.
#include "app/app_config.h"

#include <algorithm>
#include <array>

#include "app/messages.h"
#include "commands/command_table.h"

namespace kovra {

namespace {

constexpr std::string_view kMainWindow = "main";

constexpr std::array kGrants{
    CommandGrant{"clipboard.write_text", kMainWindow},
    CommandGrant{"event.listen", kMainWindow},
    CommandGrant{"event.unlisten", kMainWindow},
};

constexpr std::array<std::string_view, 4> kRefusedServices{"dialog", "notification",
                                                           "global_shortcut", "updater"};

// The service part of "SERVICE.OPERATION" (the whole name when it has no dot).
std::string_view service_of(std::string_view name) { return name.substr(0, name.find('.')); }

}  // namespace

const ApplicationConfig& application_config() {
  static const ApplicationConfig config;
  return config;
}

std::span<const CommandGrant> command_grants() { return kGrants; }

std::span<const std::string_view> refused_services() { return kRefusedServices; }

PageCallRule page_call_rule(std::string_view name, bool service, std::string_view window) {
  if (!service) {
    return find_command(name) != nullptr ? PageCallRule::Application : PageCallRule::Unknown;
  }
  bool granted = std::ranges::any_of(kGrants, [&](const CommandGrant& grant) {
    return grant.command == name && grant.window == window;
  });
  if (granted) return PageCallRule::GrantedService;
  bool known_service =
      std::ranges::find(kRefusedServices, service_of(name)) != kRefusedServices.end() ||
      std::ranges::any_of(kGrants, [&](const CommandGrant& grant) {
        return service_of(grant.command) == service_of(name);
      });
  return known_service ? PageCallRule::Refused : PageCallRule::Unknown;
}

std::string refused_call_text(std::string_view name) {
  std::string text(messages::kCallRefusedPrefix);
  text.append(name);
  text.append(messages::kCallRefusedSuffix);
  return text;
}

}  // namespace kovra
