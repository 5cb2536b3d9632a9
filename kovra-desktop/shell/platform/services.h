// The desktop services that commands and hotkey actions use but cannot provide themselves: file
// dialogs, the clipboard, system notifications, the file manager and the event channel to the
// page. Each is an interface; the window supplies the real ones (GTK, libnotify, D-Bus), and the
// test host, the probe and the tests supply scripted ones.
//
// Every method may be called from any thread other than the window's main thread (command threads
// and tasks); an implementation that needs the main thread posts to it and blocks only the calling
// thread. Callers never hold a lock of the application state while calling a dialog.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovra {

// One file-type filter of a dialog: its shown name and the extensions it lets through (without
// dots, matched without regard to letter case).
struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

// A save-file dialog: title, optional filter, the proposed file name, and the folder it opens in
// (the dialog's own choice when none).
struct SaveFileRequest {
  std::string title;
  std::optional<FileFilter> filter;
  std::string default_name;
  std::optional<std::filesystem::path> folder;
};

// An open-file dialog (one file or several) or a folder chooser: title and optional filter.
struct OpenFileRequest {
  std::string title;
  std::optional<FileFilter> filter;
};

// The native file dialogs. Each blocks the calling thread until the user answers and answers the
// chosen local path, or nothing (an empty list) when the dialog was cancelled.
class DialogService {
 public:
  virtual ~DialogService() = default;
  virtual std::optional<std::filesystem::path> save_file(const SaveFileRequest& request) = 0;
  virtual std::optional<std::filesystem::path> open_file(const OpenFileRequest& request) = 0;
  virtual std::vector<std::filesystem::path> open_files(const OpenFileRequest& request) = 0;
  virtual std::optional<std::filesystem::path> pick_folder(const OpenFileRequest& request) = 0;
};

// The system clipboard's text.
class ClipboardService {
 public:
  virtual ~ClipboardService() = default;
  // The clipboard's text, or nothing when it holds no text.
  virtual std::optional<std::string> read_text() = 0;
  // Puts `text` on the clipboard; false when the clipboard could not be written.
  virtual bool write_text(std::string_view text) = 0;
};

// System notifications; a failure to show one is ignored.
class NotificationService {
 public:
  virtual ~NotificationService() = default;
  virtual void notify(std::string_view title, std::string_view body) = 0;
};

// The desktop's file manager. Both start it without waiting and answer the system's error text
// when it could not be started.
class FileManagerService {
 public:
  virtual ~FileManagerService() = default;
  // Opens `folder` itself.
  virtual std::optional<std::string> open_folder(const std::filesystem::path& folder) = 0;
  // Opens the folder holding `item`, with `item` selected where the file manager can.
  virtual std::optional<std::string> show_item(const std::filesystem::path& item) = 0;
};

// The channel from the core to the page. `emit` may be called from any thread; events of one
// thread reach the page in the order they were emitted, and nobody waits for their delivery.
class EventSink {
 public:
  virtual ~EventSink() = default;
  // Delivers event `name` with its payload, compact JSON text ("null" for none).
  virtual void emit(std::string_view name, std::string payload_json) = 0;
};

// The services of one host, borrowed: the host owns them and outlives every command.
struct PlatformServices {
  DialogService& dialogs;
  ClipboardService& clipboard;
  NotificationService& notifications;
  FileManagerService& file_manager;
  EventSink& events;
};

}  // namespace kovra
