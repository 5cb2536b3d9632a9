// The application's one window: a GtkWindow holding a WebKitWebView that shows the page from the
// embedded assets (custom scheme "kovra", registered secure, each answer from `resolve_asset`
// with the page's content-security policy as a header). It follows the application
// configuration: title 拓岚护卷, 1180×760, at least 900×600, placed by the window system, light
// theme whatever the system's, no zoom. Files dragged from outside onto it are not handed to the
// web view: they reach the page as the events "file-drag-enter" ({paths, position}),
// "file-drag-leave" (null) and "file-drop" ({paths, position}). The page may navigate only
// within the application's own origin. Closing the window ends the event loop.
//
// Created, used and destroyed on the main thread.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/app_config.h"
#include "platform/services.h"

namespace kovra {

class AppWindow {
 public:
  // Builds the window and its web view (not yet shown, nothing loaded). Web data (the page's
  // local storage) is kept under `web_data_dir`, or only in memory without one. `events` receives
  // the drag events; it outlives the window.
  AppWindow(const ApplicationConfig& config,
            const std::optional<std::filesystem::path>& web_data_dir, EventSink& events);
  AppWindow(const AppWindow&) = delete;
  AppWindow& operator=(const AppWindow&) = delete;

  GtkWindow* window() const { return window_; }
  WebKitWebView* view() const { return view_; }
  WebKitUserContentManager* content_manager() const;

  // Shows the window and loads the page.
  void show_and_load();

 private:
  struct DragState {
    bool inside = false;     // a drag from outside is over the window
    bool requested = false;  // its paths were asked for: the page hears of it until it ends
    bool dropping = false;   // the drop happened; the data answers it
    int x = 0;
    int y = 0;
  };

  void connect_drops();
  void emit_paths(std::string_view event, const std::vector<std::string>& paths);

  // How long a drag-leave waits for a drop or a new entry before it counts.
  static constexpr guint kLeaveDelayMs = 100;

  EventSink& events_;
  GtkWindow* window_ = nullptr;    // owned by GTK (top-level); destroyed when closed
  WebKitWebView* view_ = nullptr;  // owned by the window
  std::string page_url_;
  DragState drag_;
  std::uint64_t drag_serial_ = 0;    // counts entries of drags from outside
  std::uint64_t pending_leave_ = 0;  // the entry a pending leave belongs to
};

// Registers the custom scheme of the page on `context`: every request is answered by
// `resolve_asset` with `policy` as the configured content-security policy.
void register_page_scheme(WebKitWebContext* context, std::string policy);

}  // namespace kovra
