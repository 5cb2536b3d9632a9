// The application configuration and the grants for calls from the page.
#include "app/app_config.h"

#include <array>

#include "app/messages.h"

namespace kovra {

namespace {

// Serves the configuration, the call grants and the refused services from static constant storage,
// so the references and views handed out here stay valid while the program runs.
constexpr std::string_view kMainWindow = "main";

constexpr std::array kGrants{
    CommandGrant{"clipboard.write_text", kMainWindow},
    CommandGrant{"event.listen", kMainWindow},
    CommandGrant{"event.unlisten", kMainWindow},
};

constexpr std::array<std::string_view, 4> kRefusedServices{"dialog", "notification",
                                                           "global_shortcut", "updater"};

}  // namespace

// Built on the first call; the language makes that first initialisation happen once even when
// threads race for it.
const ApplicationConfig& application_config() {
  static const ApplicationConfig config;
  return config;
}

std::span<const CommandGrant> command_grants() { return kGrants; }

std::span<const std::string_view> refused_services() { return kRefusedServices; }

// The name goes in exactly as received, between the fixed prefix and suffix.
std::string refused_call_text(std::string_view name) {
  std::string text(messages::kCallRefusedPrefix);
  text.append(name);
  text.append(messages::kCallRefusedSuffix);
  return text;
}

}  // namespace kovra
