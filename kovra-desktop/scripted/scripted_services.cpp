// Scripted and recording platform services.
#include "scripted_services.h"

#include <utility>

namespace kovra {

void ScriptedDialogs::push(DialogAnswer answer) {
  std::lock_guard lock(mutex_);
  answers_.push_back(std::move(answer));
}

// Returns a copy taken under the lock, so a test can walk it while other threads open dialogs.
std::vector<DialogRecord> ScriptedDialogs::records() const {
  std::lock_guard lock(mutex_);
  return records_;
}

// The four dialog methods share this one queue, so answers go out in call order whichever dialog
// asks. Recording and taking an answer under a single lock keeps the two orders in step when
// dialogs run at once.
std::vector<std::filesystem::path> ScriptedDialogs::next(DialogRecord record) {
  std::lock_guard lock(mutex_);
  records_.push_back(std::move(record));
  // The request is already recorded here, so a dialog that finds no answer still appears in
  // `records()`.
  if (answers_.empty()) return {};
  // The paths are moved out first because `pop_front` destroys the answer that holds them.
  std::vector<std::filesystem::path> paths = std::move(answers_.front().paths);
  answers_.pop_front();
  return paths;
}

std::optional<std::filesystem::path> ScriptedDialogs::save_file(const SaveFileRequest& request) {
  auto paths = next({"save", request.title, request.filter, request.default_name, request.folder});
  if (paths.empty()) return std::nullopt;
  // Only the first path counts: an answer holding paths a and b yields a, and b is dropped with
  // the answer.
  return paths.front();
}

std::optional<std::filesystem::path> ScriptedDialogs::open_file(const OpenFileRequest& request) {
  auto paths = next({"open", request.title, request.filter, "", std::nullopt});
  if (paths.empty()) return std::nullopt;
  return paths.front();
}

std::vector<std::filesystem::path> ScriptedDialogs::open_files(const OpenFileRequest& request) {
  return next({"open-many", request.title, request.filter, "", std::nullopt});
}

std::optional<std::filesystem::path> ScriptedDialogs::pick_folder(const OpenFileRequest& request) {
  auto paths = next({"folder", request.title, request.filter, "", std::nullopt});
  if (paths.empty()) return std::nullopt;
  return paths.front();
}

std::optional<std::string> MemoryClipboard::read_text() {
  std::lock_guard lock(mutex_);
  return text_;
}

bool MemoryClipboard::write_text(std::string_view text) {
  std::lock_guard lock(mutex_);
  text_ = std::string(text);
  return true;
}

void MemoryClipboard::clear() {
  std::lock_guard lock(mutex_);
  // Leaves no text at all, whereas writing an empty string leaves a text that is present but
  // empty.
  text_.reset();
}

void RecordingNotifications::notify(std::string_view title, std::string_view body) {
  std::lock_guard lock(mutex_);
  shown_.push_back(std::string(title) + ": " + std::string(body));
}

std::vector<std::string> RecordingNotifications::shown() const {
  std::lock_guard lock(mutex_);
  return shown_;
}

std::optional<std::string> RecordingFileManager::open_folder(const std::filesystem::path& folder) {
  std::lock_guard lock(mutex_);
  requests_.push_back("open-folder " + folder.string());
  return std::nullopt;
}

std::optional<std::string> RecordingFileManager::show_item(const std::filesystem::path& item) {
  std::lock_guard lock(mutex_);
  requests_.push_back("show-item " + item.string());
  return std::nullopt;
}

std::vector<std::string> RecordingFileManager::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void RecordingEvents::emit(std::string_view name, std::string payload_json) {
  EmittedEvent event{std::string(name), std::move(payload_json)};
  {
    // This scope releases the mutex before the listener runs. The mutex is not recursive, so a
    // listener calling `events()` or `emit` would otherwise lock it twice on one thread.
    std::lock_guard lock(mutex_);
    // Stores a copy, since the listener still needs `event` below.
    events_.push_back(event);
  }
  if (listener_) listener_(event);
}

std::vector<EmittedEvent> RecordingEvents::events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

}  // namespace kovra
