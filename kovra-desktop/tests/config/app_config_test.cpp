// The application configuration's window values.
#include "app/app_config.h"

#include <gtest/gtest.h>

#include <string>

namespace kovra {
namespace {

// Pins the literal values of the built-in application configuration, so a change to the names, the
// version or the window has to be repeated here.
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
  // The policy must not name script-src at all; browsers then apply the default-src 'self' checked
  // below to scripts as well.
  EXPECT_EQ(config.content_security_policy.find("script-src"), std::string_view::npos);
  EXPECT_NE(config.content_security_policy.find("default-src 'self'"), std::string_view::npos);
}

}  // namespace
}  // namespace kovra
