// The fixed description of the desktop application that the window reads once at start-up: its
// identity, its one window, the content-security policy of its page, and which calls the page may
// make. Nothing changes it while the program runs; every value here is a constant.
//
// Calls from the page come in two sorts: application commands (the command table of
// commands/command_table.h), which need no grant, and the shell's own service commands, named
// "SERVICE.OPERATION" ("clipboard.write_text"), which run only when `command_grants` lists them
// for the calling window. Dialogs, notifications, global shortcuts and the updater are used by
// native code alone; the page is never granted any of their commands. The grants are kept here as
// data; the rule that weighs a call against them and the command table is bridge/page_call_rule.h.
//
// Stateless; safe from any thread.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "app/folders.h"
#include "app/version.h"
#include "assets/app_policy.h"

namespace kovra {

// The product's name: the window title and the title of every notification.
inline constexpr std::string_view kProductName = "拓岚护卷";

// The package identity offered to the shell's services.
inline constexpr std::string_view kPackageName = "kovra-desktop";
inline constexpr std::string_view kPackageDescription = "拓岚护卷 桌面端原型";

// The one window. Sizes are logical pixels.
struct WindowSettings {
  std::string_view label = "main";       // the window that grants and events address
  std::string_view page = "index.html";  // served from the embedded page assets
  std::string_view title = kProductName;
  int width = 1180;
  int height = 760;
  int min_width = 900;
  int min_height = 600;
  bool resizable = true;         // also maximisable; no upper size limit
  bool centered = false;         // the window system places it
  bool light_theme = true;       // whatever the system's theme
  bool file_drop_events = true;  // drops reach the page as file-drag-* events, not the web view
  bool zoom_keys = false;        // Ctrl with plus, minus or the wheel never zooms the page
};

// The page's content-security policy as configured (assets/app_policy.h); serving the page adds
// script-src with the build's script hash (assets/page_assets.h). The window's bridge is WebKit's
// script message channel, which no connect-src governs: the page's own fetches reach nothing
// (connect-src names neither the page's origin nor any network address).
inline constexpr std::string_view kContentSecurityPolicy = kAppContentPolicy;

// The custom URI scheme the window serves the page from; registered as a secure scheme.
inline constexpr std::string_view kPageScheme = "kovra";
// The application's own origin in the window: the page is kPageOrigin + "/" + the window's page.
inline constexpr std::string_view kPageOrigin = "kovra://app";

struct ApplicationConfig {
  std::string_view product_name = kProductName;
  std::string_view version = kAppVersion;
  std::string_view identifier = kAppIdentifier;
  WindowSettings window;
  std::string_view content_security_policy = kContentSecurityPolicy;
};

// The application's configuration.
const ApplicationConfig& application_config();

// One granted service command: its name and the window allowed to call it.
struct CommandGrant {
  std::string_view command;
  std::string_view window;
};

// The service commands the page may call, all for the window "main".
std::span<const CommandGrant> command_grants();

// The services whose commands are never granted to the page.
std::span<const std::string_view> refused_services();

// The rejection text of a call the rule refuses ("命令 NAME 不允许从页面调用").
std::string refused_call_text(std::string_view name);

}  // namespace kovra
