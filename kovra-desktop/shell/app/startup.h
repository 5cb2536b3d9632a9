// The platform-independent steps of bringing the process into working order, in the order the
// window runs them before its event loop handles anything: the log, the error queue with its crash
// hook, the automatic upload of queued error reports, the start line, the user's settings, the
// word list, the file named on the command line and the model-loading thread. The window adds
// what needs the desktop (the hotkeys) after them.
//
// Every step handles its own failures: a missing folder or file leaves its part empty and start-up
// goes on. Runs once, on the main thread, before any command.
#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>

#include "app/app_state.h"
#include "app/folders.h"
#include "platform/services.h"

namespace kovra {

// The engine the application starts with: `engine_new` without a model, model mode 1 and model
// threshold 0.1.
Engine startup_engine();

// The start line: "启动 拓岚护卷 v" + `version` + " linux x86_64".
std::string start_line(std::string_view version);

// Opens the log in the log folder of `env` (none when it cannot be resolved), then, when that
// folder resolves, sets the process-wide error queue to its "pending-errors.json" and installs the
// crash hook in front of the log's hook. Without a log folder there is no queue and no crash hook.
void start_log_and_error_queue(const Environment& env);

// The folder to load the PDF library from: the first of the resource folder's "../Frameworks",
// its "lib" and the resource folder itself that holds the library file; else, or without a
// resource folder, the engine's development folder.
std::filesystem::path choose_pdfium_folder(const std::optional<std::filesystem::path>& resources);

// Hands the chosen folder to the engine and loads the library: logs "PDF 组件已加载", or on
// failure "PDF 组件加载失败，PDF 只能按文字处理：" with the error, and queues it as an automatic
// report ("PDF 组件加载失败：" with the error) when the process has an error queue.
void load_pdf_library(const Environment& env);

// Reads the settings file of `env` (the defaults when it is missing or unusable) and applies it.
void load_user_settings(AppState& state, const Environment& env);

// Reads "dict.txt" of `env` (`read_word_list_file`, records/word_list_file.h: UTF-8, a leading
// byte-order mark dropped); when that succeeds, replaces the engine's word list with it (engine
// lock, released before) and keeps the raw text (word-list text lock). A missing file changes
// nothing and logs nothing; a file that is there but refused (not UTF-8, too large, not a plain
// file, unreadable) changes nothing, stays as it is and is named in a log line
// (`word_list_not_loaded_text`).
void load_word_list(AppState& state, const Environment& env);

// The first of `arguments` (the command line after the program path) that names an existing
// regular file, as given; none when no argument does. Folders and missing paths are skipped.
std::optional<std::filesystem::path> pending_file_argument(std::span<const std::string> arguments);

// Whether queued automatic reports may be sent now: the settings file of `env` is read afresh;
// a file that exists but is unusable allows nothing until the user saves valid settings.
bool auto_report_allowed(const Environment& env);

// Runs one upload pass at `first_delay` after construction and then `interval` after the end of
// each pass, on a thread of its own, until destroyed. The destructor wakes the thread, lets a
// pass in progress finish and joins it. A pass that throws is logged and queued as a crash; the
// schedule goes on.
class ReportUploadScheduler {
 public:
  ReportUploadScheduler(std::function<void()> pass, std::chrono::milliseconds first_delay,
                        std::chrono::milliseconds interval);
  ~ReportUploadScheduler();
  ReportUploadScheduler(const ReportUploadScheduler&) = delete;
  ReportUploadScheduler& operator=(const ReportUploadScheduler&) = delete;

 private:
  void run(std::chrono::milliseconds first_delay, std::chrono::milliseconds interval);

  std::function<void()> pass_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

// The automatic upload of the running application: `upload_error_reports` with the application's
// report context and error queue, allowed by `auto_report_allowed`, 20 s after start and then every
// 600 s.
std::unique_ptr<ReportUploadScheduler> start_report_upload(const Environment& env);

// The start-up steps in order: log and error queue, report upload, start line, settings, word
// list, the pending file taken from `arguments` (the command line after the program path), and
// last the model-loading thread (app/model_loading.h) on the model folder of the resource folder,
// which tells the page through `events`. `state` and `events` must live until the process ends.
// Answers the upload scheduler, which the caller keeps for the life of the process.
std::unique_ptr<ReportUploadScheduler> setup_app(AppState& state,
                                                 std::span<const std::string> arguments,
                                                 EventSink& events,
                                                 const Environment& env = process_environment);

}  // namespace kovra
