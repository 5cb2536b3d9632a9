// The rule for calls from the page, over the grants and the command table.
#include "bridge/page_call_rule.h"

#include <gtest/gtest.h>

#include <string_view>

#include "app/app_config.h"

namespace kovra {
namespace {

TEST(PageCalls, FollowTheGrants) {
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
