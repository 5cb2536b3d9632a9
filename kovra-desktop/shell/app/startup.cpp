// Start-up steps of the process.
#include "app/startup.h"

#include <exception>
#include <system_error>
#include <utility>

#include "app/apply_settings.h"
#include "app/error_queue.h"
#include "app/log.h"
#include "app/messages.h"
#include "app/model_loading.h"
#include "app/panic_hook.h"
#include "app/reports.h"
#include "app/version.h"
#include "app/word_list.h"
#include "kovra/files.h"
#include "kovra/pdf_library.h"
#include "records/settings_record.h"
#include "records/word_list_file.h"

namespace kovra {

namespace fs = std::filesystem;

Engine startup_engine() {
  Engine engine = engine_new();
  engine.ner_mode = 1;
  engine.ner_threshold = 0.1f;
  return engine;
}

std::string start_line(std::string_view version) {
  // No blank is added between prefix and version, so the prefix has to bring its own.
  std::string line(messages::kStartLinePrefix);
  line.append(version);
  line.append(" ");
  line.append(kReportOs);
  line.append(" ");
  line.append(kReportArch);
  return line;
}

// Notices of the regular-expression layer (a pattern that hit a search limit, a user rule that ran
// out of its work budget) go to the log.
void log_regex_notice(std::string_view notice) { log_line(notice); }

void start_log_and_error_queue(const Environment& env) {
  init_logging(app_log_dir(env));
  // Registered after `init_logging` because the hook writes through `log_line`.
  set_regex_notice_hook(&log_regex_notice);
  std::optional<fs::path> log_dir = app_log_dir(env);
  // Without a log folder there is neither an error queue nor a crash hook, and start-up continues.
  if (!log_dir) return;
  set_error_queue(*log_dir / kErrorQueueFileName);
  install_crash_panic_hook();
}

void load_user_settings(AppState& state, const Environment& env) {
  apply_settings(state, load_settings(settings_path(env)));
}

void load_word_list(AppState& state, const Environment& env) {
  std::optional<fs::path> path = dict_path(env);
  if (!path) return;
  Result<std::string> text = read_word_list_file(*path);
  // An absent file passes silently; only one that exists but cannot be read as a word list is
  // logged below.
  if (!text) {
    // A file that is there but cannot be taken as a word list is left as it is, and said so;
    // the next save keeps it as a backup.
    if (file_present(*path)) log_line(word_list_not_loaded_text(text.error()));
    return;
  }
  use_word_list(state, std::move(*text));
}

std::optional<fs::path> pending_file_argument(std::span<const std::string> arguments) {
  for (const std::string& argument : arguments) {
    std::error_code error;
    // The `error_code` overload keeps an unreadable path from throwing; it is skipped like an
    // option. The first regular file wins, so "--x", "a.docx", "b.docx" gives "a.docx". The
    // program's own path must not be among the arguments, as it would match too.
    if (!argument.empty() && fs::is_regular_file(argument, error)) return fs::path(argument);
  }
  return std::nullopt;
}

bool auto_report_allowed(const Environment& env) {
  LoadedSettings loaded = load_settings_file(settings_path(env));
  // A settings file that cannot be used counts as a refusal, whatever `auto_report` holds in the
  // loaded value.
  return loaded.origin != SettingsOrigin::Unusable && loaded.settings.auto_report;
}

// The thread starts inside the initialiser list and at once uses `pass_`, `mutex_`, `wake_` and
// `stopping_`, so the class must declare `thread_` after all of them.
ReportUploadScheduler::ReportUploadScheduler(std::function<void()> pass,
                                             std::chrono::milliseconds first_delay,
                                             std::chrono::milliseconds interval)
    : pass_(std::move(pass)),
      thread_([this, first_delay, interval] { run(first_delay, interval); }) {}

ReportUploadScheduler::~ReportUploadScheduler() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex so that the change cannot slip between the worker's check of the flag
    // and its sleep, which would lose the wake-up.
    stopping_ = true;
  }
  wake_.notify_all();
  // A pass already running is finished first, so destruction can last as long as its request.
  thread_.join();
}

void ReportUploadScheduler::run(std::chrono::milliseconds first_delay,
                                std::chrono::milliseconds interval) {
  std::chrono::milliseconds delay = first_delay;
  while (true) {
    {
      std::unique_lock lock(mutex_);
      // True means stop, false means the delay ran out. The predicate also covers spurious
      // wake-ups and a stop set before the wait began. The lock is released before the pass, so
      // the destructor can set the flag meanwhile.
      if (wake_.wait_for(lock, delay, [this] { return stopping_; })) return;
    }
    try {
      pass_();
    } catch (...) {
      // An exception leaving the thread function would end the process; here it goes to the panic
      // hook and the loop carries on.
      run_panic_hook(panic_info(std::current_exception()));
    }
    // The interval counts from the end of a pass: with 20 s and 600 s, a first pass that takes 5 s
    // ends at 25 s and the next starts at 625 s.
    delay = interval;
  }
}

fs::path choose_pdfium_folder(const std::optional<fs::path>& resources) {
  if (resources) {
    // The first folder that contains the library wins, and a folder that cannot be examined counts
    // as not having it.
    for (const fs::path& folder :
         {*resources / ".." / "Frameworks", *resources / "lib", *resources}) {
      std::error_code ignored;
      if (fs::exists(folder / kPdfiumFileName, ignored)) return folder;
    }
  }
  return pdfium_development_folder();
}

void load_pdf_library(const Environment& env) {
  // The folder must be set before `pdfium_available` is asked.
  set_pdfium_folder(choose_pdfium_folder(app_resource_dir(env, current_executable())));
  Result<void> available = pdfium_available();
  if (available) {
    log_line(messages::kPdfLibraryLoaded);
    return;
  }
  log_line(std::string(messages::kPdfLibraryFailedLogPrefix) + available.error().message);
  // A missing PDF library does not stop start-up. The failure is also queued for the automatic
  // upload, which needs `start_log_and_error_queue` to have run.
  if (ErrorQueue* queue = error_queue()) {
    record_error(*queue, kErrorKindAuto,
                 std::string(messages::kPdfLibraryFailedReportPrefix) + available.error().message);
  }
}

// The outer lambda owns a copy of `env` because the scheduler outlives this call; the inner one
// may refer to that copy, being used only during the pass. The context is rebuilt on each pass.
std::unique_ptr<ReportUploadScheduler> start_report_upload(const Environment& env) {
  return std::make_unique<ReportUploadScheduler>(
      [env] {
        upload_error_reports(report_context(std::string(kAppVersion)), error_queue(),
                             [&env] { return auto_report_allowed(env); });
      },
      kFirstUploadDelay, kUploadInterval);
}

std::unique_ptr<ReportUploadScheduler> setup_app(AppState& state,
                                                 std::span<const std::string> arguments,
                                                 EventSink& events, const Environment& env) {
  // Comes first because the later steps log and may queue errors.
  start_log_and_error_queue(env);
  // The caller must keep the returned scheduler: destroying it stops the uploads.
  std::unique_ptr<ReportUploadScheduler> uploads = start_report_upload(env);
  log_line(start_line(kAppVersion));
  load_pdf_library(env);
  load_user_settings(state, env);
  load_word_list(state, env);
  if (std::optional<fs::path> file = pending_file_argument(arguments)) {
    // The lock ends with this block, before model loading is given the state.
    Locked<std::optional<fs::path>> pending = state.lock_pending_file();
    *pending = std::move(*file);
  }
  const std::optional<fs::path> resources = app_resource_dir(env, current_executable());
  start_model_loading(state, events, model_folder(resources), ocr_model_dir(resources));
  return uploads;
}

}  // namespace kovra
