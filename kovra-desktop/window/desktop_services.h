// The desktop's implementations of the platform services (platform/services.h) for the window:
// GTK file choosers, the GTK clipboard, libnotify notifications, the file manager over D-Bus or
// xdg-open, and the event channel into the page.
//
// Every method may be called from a command thread or task (never from the main thread for the
// dialogs and the clipboard, which post to the main thread and block the caller until GTK
// answers). Each object lives as long as the window's command bridge.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services.h"

namespace kovra {

// File choosers run on the main thread, modal to the window once it is known.
class GtkDialogs final : public DialogService {
 public:
  // The window the dialogs belong to; set on the main thread once the window exists.
  void set_parent(GtkWindow* parent) { parent_ = parent; }

  std::optional<std::filesystem::path> save_file(const SaveFileRequest& request) override;
  std::optional<std::filesystem::path> open_file(const OpenFileRequest& request) override;
  std::vector<std::filesystem::path> open_files(const OpenFileRequest& request) override;
  std::optional<std::filesystem::path> pick_folder(const OpenFileRequest& request) override;

 private:
  struct Dialog;
  std::vector<std::filesystem::path> run(Dialog dialog);

  std::atomic<GtkWindow*> parent_{nullptr};
};

// The system clipboard (CLIPBOARD selection), read and written on the main thread.
class GtkClipboardText final : public ClipboardService {
 public:
  std::optional<std::string> read_text() override;
  bool write_text(std::string_view text) override;
};

// Puts `text` on the system clipboard. Main thread only.
void set_clipboard_text(std::string_view text);

// Notifications through libnotify, shown from the calling thread; failures are ignored.
class DesktopNotifications final : public NotificationService {
 public:
  void notify(std::string_view title, std::string_view body) override;

 private:
  std::mutex mutex_;  // libnotify keeps process-wide state
  bool ready_ = false;
};

// The desktop's file manager: org.freedesktop.FileManager1 over the session bus, else "xdg-open"
// of the folder, started with an argument vector (no shell). A path that is not absolute is
// refused with "只能打开绝对路径：PATH". Showing an item never waits for the bus: it answers at
// once and a failure of both routes is logged ("无法打开文件夹：…").
class DesktopFileManager final : public FileManagerService {
 public:
  std::optional<std::string> open_folder(const std::filesystem::path& folder) override;
  std::optional<std::string> show_item(const std::filesystem::path& item) override;
};

// How showing an item in its folder ended.
enum class RevealRoute {
  FileManager,   // the file manager showed it, selected, over the session bus
  FolderOpened,  // no file manager answered (within 3 s); "xdg-open" of its folder was started
  Failed,        // neither route worked; `error` says why
};

struct RevealOutcome {
  RevealRoute route = RevealRoute::Failed;
  std::optional<std::string> error;  // the system's text when "xdg-open" could not be started
};

// Shows `item` selected in its folder on a thread of its own: asks the file manager over the
// session bus (up to 3 s), else starts "xdg-open" of the folder; then calls `done` with how it
// ended, on that thread. Returns at once; `item` should be absolute.
void show_item_in_background(const std::filesystem::path& item,
                             std::function<void(RevealOutcome)> done);

// Starts `program` with `arguments` without a shell and without waiting; answers the system's
// error text when it could not be started.
std::optional<std::string> spawn_detached(const std::vector<std::string>& argv);

// Events into the page: each is posted to the main thread and handed to the page's listeners
// (window.__kovraShellEvent of the bridge script) in the order it was emitted. Events emitted
// before the web view is attached, or while no page is loaded, are dropped.
class PageEvents final : public EventSink {
 public:
  // Attaches the web view; main thread, once.
  void attach(WebKitWebView* view) { view_ = view; }

  void emit(std::string_view name, std::string payload_json) override;

 private:
  WebKitWebView* view_ = nullptr;  // read and written on the main thread only
};

}  // namespace kovra
