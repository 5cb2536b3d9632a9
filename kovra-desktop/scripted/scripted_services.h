// Platform services for hosts without a desktop: the test host, the probe and the tests. Dialogs
// answer from a script of prepared answers, the clipboard is a text in memory, notifications,
// file-manager requests and events are recorded. Never part of the application itself.
//
// Every service is safe from any thread (one lock each).
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services.h"

namespace kovra {

// One prepared dialog answer: a path (or several, for the multi-file dialog), or a cancel.
struct DialogAnswer {
  std::vector<std::filesystem::path> paths;  // empty: the dialog is cancelled

  static DialogAnswer cancel() { return {}; }
  static DialogAnswer choose(std::filesystem::path path) { return {{std::move(path)}}; }
};

// What a dialog was asked, as recorded for tests: which dialog, its title, filter and proposal.
struct DialogRecord {
  std::string dialog;  // "save", "open", "open-many" or "folder"
  std::string title;
  std::optional<FileFilter> filter;
  std::string default_name;
  std::optional<std::filesystem::path> folder;
};

// Dialogs answered in order from a queue of prepared answers; a dialog with no answer left is
// cancelled. Every request is recorded.
class ScriptedDialogs final : public DialogService {
 public:
  void push(DialogAnswer answer);
  std::vector<DialogRecord> records() const;

  std::optional<std::filesystem::path> save_file(const SaveFileRequest& request) override;
  std::optional<std::filesystem::path> open_file(const OpenFileRequest& request) override;
  std::vector<std::filesystem::path> open_files(const OpenFileRequest& request) override;
  std::optional<std::filesystem::path> pick_folder(const OpenFileRequest& request) override;

 private:
  std::vector<std::filesystem::path> next(DialogRecord record);

  mutable std::mutex mutex_;
  std::deque<DialogAnswer> answers_;
  std::vector<DialogRecord> records_;
};

// A clipboard held in memory; it starts without text.
class MemoryClipboard final : public ClipboardService {
 public:
  std::optional<std::string> read_text() override;
  bool write_text(std::string_view text) override;
  void clear();

 private:
  std::mutex mutex_;
  std::optional<std::string> text_;
};

// Notifications kept as "title: body" lines, in order.
class RecordingNotifications final : public NotificationService {
 public:
  void notify(std::string_view title, std::string_view body) override;
  std::vector<std::string> shown() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> shown_;
};

// File-manager requests kept as "open-folder PATH" and "show-item PATH", in order; never fails.
class RecordingFileManager final : public FileManagerService {
 public:
  std::optional<std::string> open_folder(const std::filesystem::path& folder) override;
  std::optional<std::string> show_item(const std::filesystem::path& item) override;
  std::vector<std::string> requests() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
};

// One emitted event.
struct EmittedEvent {
  std::string name;
  std::string payload_json;
};

// Events kept in order, each also handed to an optional listener (called on the emitting thread,
// outside the lock).
class RecordingEvents final : public EventSink {
 public:
  explicit RecordingEvents(std::function<void(const EmittedEvent&)> listener = {})
      : listener_(std::move(listener)) {}
  void emit(std::string_view name, std::string payload_json) override;
  std::vector<EmittedEvent> events() const;

 private:
  std::function<void(const EmittedEvent&)> listener_;
  mutable std::mutex mutex_;
  std::vector<EmittedEvent> events_;
};

// One of each, owned together, with the `PlatformServices` view a command context takes.
struct ScriptedPlatform {
  ScriptedDialogs dialogs;
  MemoryClipboard clipboard;
  RecordingNotifications notifications;
  RecordingFileManager file_manager;
  RecordingEvents events;

  PlatformServices services() {
    return PlatformServices{dialogs, clipboard, notifications, file_manager, events};
  }
};

}  // namespace kovra
