// The application configuration's window values and the rule for calls from the page.
#include "app/app_config.h"

#include <gtest/gtest.h>

#include <string>

namespace kovra {
namespace {

TEST(AppConfig, OneLightWindowOfTheDesignedSize) {
  const ApplicationConfig& config = application_config();
  EXPECT_EQ(config.product_name, "拓岚护卷");
  EXPECT_EQ(config.version, "0.9.2");
  EXPECT_EQ(config.identifier, "app.kovra.vadavodoraz");
  const WindowSettings& window = config.window;
  EXPECT_EQ(window.title, "拓岚护卷");
  EXPECT_EQ(std::pair(window.width, window.height), std::pair(1180, 760));
  EXPECT_EQ(std::pair(window.min_width, window.min_height), std::pair(900, 600));
  EXPECT_TRUE(window.light_theme);
  EXPECT_FALSE(window.zoom_keys);
  EXPECT_TRUE(window.file_drop_events);
  EXPECT_EQ(config.content_security_policy.find("script-src"), std::string_view::npos);
  EXPECT_NE(config.content_security_policy.find("default-src 'self'"), std::string_view::npos);
}

TEST(AppConfig, PageCallsFollowTheGrants) {
  struct Case {
    std::string_view name;
    bool service;
    std::string_view window;
    PageCallRule expected;
  };
  const Case cases[] = {
      {"get_settings", false, "main", PageCallRule::Application},
      {"no_such_command", false, "main", PageCallRule::Unknown},
      {"clipboard.write_text", true, "main", PageCallRule::GrantedService},
      {"clipboard.write_text", true, "other", PageCallRule::Refused},
      {"clipboard.read_text", true, "main", PageCallRule::Refused},
      {"dialog.open", true, "main", PageCallRule::Refused},
      {"notification.notify", true, "main", PageCallRule::Refused},
      {"global_shortcut.register", true, "main", PageCallRule::Refused},
      {"updater.install", true, "main", PageCallRule::Refused},
      {"nothing.at_all", true, "main", PageCallRule::Unknown},
      // An application command's name called as a service is not an application command.
      {"get_settings", true, "main", PageCallRule::Unknown},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(page_call_rule(c.name, c.service, c.window), c.expected) << c.name;
  }
  EXPECT_EQ(refused_call_text("dialog.open"), "命令 dialog.open 不允许从页面调用");
}

}  // namespace
}  // namespace kovra
