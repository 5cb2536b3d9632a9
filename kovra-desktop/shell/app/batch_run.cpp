// The batch worker and the processing of one file.
#include "app/batch_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <limits>
#include <system_error>
#include <thread>
#include <utility>

#include "app/document_opening.h"
#include "app/file_dialogs.h"
#include "app/messages.h"
#include "app/panic_hook.h"
#include "kovra/document_loading.h"
#include "kovra/document_writing.h"
#include "kovra/engine.h"
#include "kovra/files.h"
#include "kovra/json_record.h"
#include "kovra/text.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;

// Numbered names tried for one copy before the file fails.
constexpr std::uint64_t kMaxNumberedNames = 10'000;

// Compares against the room left below the maximum, because a + b itself would wrap around before
// it could be tested.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b
             ? std::numeric_limits<std::uint64_t>::max()
             : a + b;
}

// Covers both the serialising and the sending. The payload is built by the caller, so an exception
// from `record_json` is not caught here.
void emit(EventSink& events, std::string_view name, const OrderedJson& payload) {
  try {
    events.emit(name, write_compact(payload));
  } catch (...) {
    // An event that cannot be delivered is dropped.
  }
}

std::unexpected<std::string> failure(std::string_view prefix, std::string_view detail = {}) {
  return std::unexpected(std::string(prefix) + std::string(detail));
}

// The folder the copy of `job` goes to: the output folder at `rel`, else the source's own folder.
std::expected<fs::path, std::string> target_folder(const BatchJob& job,
                                                   const std::optional<fs::path>& out_dir,
                                                   const fs::path& source_folder) {
  if (!out_dir) return source_folder;
  // Normalising first folds inner steps, so "a/../b" becomes "b" and is accepted, while
  // "a/../../b" becomes "../b" and is refused below.
  const fs::path rel = fs::path(job.rel).lexically_normal();
  // Joining a path that has a root would discard the output folder and use that path instead.
  if (rel.has_root_path()) return failure(messages::kBatchFolderOutside);
  for (const fs::path& part : rel) {
    if (part == "..") return failure(messages::kBatchFolderOutside);
  }
  if (rel.empty() || rel == ".") return *out_dir;
  return *out_dir / rel;
}

// How an attempt to create a copy ended.
enum class Creation : std::uint8_t { Written, Exists, Failed };

// Creates `path` with `bytes`, only when nothing stands there yet; a failed write leaves nothing
// behind. `error` receives the system's text of a failure.
Creation create_exclusively(const fs::path& path, std::string_view bytes, std::string& error) {
  // O_EXCL makes the check and the creation one step, so a file that appears in between is never
  // overwritten. Mode 0600 gives access to the owner alone.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return Creation::Exists;
    error = system_error_text(errno);
    return Creation::Failed;
  }
  std::size_t written = 0;
  int write_error = 0;
  // A single write may take only part of the bytes, so the loop continues from the count reached;
  // a call interrupted by a signal is repeated.
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      write_error = errno;
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  // Success is reported only after the data has been flushed and the descriptor closed. The first
  // error is the one kept: a later failure of close does not replace it.
  if (write_error == 0 && ::fsync(fd) != 0) write_error = errno;
  if (::close(fd) != 0 && write_error == 0) write_error = errno;
  if (write_error != 0) {
    ::unlink(path.c_str());
    // Uses the saved number, since unlink may have changed errno by now.
    error = system_error_text(write_error);
    return Creation::Failed;
  }
  return Creation::Written;
}

// The n-th candidate name: the name itself, then "STEM2.EXT", "STEM3.EXT", ...
std::string numbered_name(std::string_view name, std::uint64_t n) {
  if (n == 1) return std::string(name);
  // The number goes before the last dot: "报价.xlsx" with n = 2 becomes "报价2.xlsx", and "a.b.docx"
  // becomes "a.b2.docx". A name without a dot gets the number at its end.
  const std::size_t dot = name.rfind('.');
  const std::string_view stem = dot == std::string_view::npos ? name : name.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot);
  return std::string(stem) + std::to_string(n) + std::string(extension);
}

// Writes the copy under the first free numbered name in `folder` and answers its path.
std::expected<fs::path, std::string> write_copy(const fs::path& folder, std::string_view name,
                                                std::string_view bytes,
                                                BatchUsedNames& used_names) {
  for (std::uint64_t n = 1; n <= kMaxNumberedNames; ++n) {
    const fs::path candidate = folder / numbered_name(name, n);
    if (used_names.contains(candidate) || file_present(candidate)) continue;
    // Recorded before the attempt, so this run does not try the name again whatever the outcome.
    used_names.insert(candidate);
    std::string error;
    switch (create_exclusively(candidate, bytes, error)) {
      case Creation::Written:
        return candidate;
      case Creation::Exists:
        continue;  // created by someone else since the check
      // Only a name already taken leads to the next number; any other failure ends the search, and
      // the file fails with the system's text.
      case Creation::Failed:
        return failure(messages::kSaveFailedPrefix, error);
    }
  }
  return failure(messages::kSaveFailedPrefix, messages::kBatchNoFreeName);
}

}  // namespace

// Works in three stages: loading and detection under the engine lock, redaction under the session
// lock, and folder creation and writing with neither. The two locks are taken one after the other,
// never together, so other threads can use the state between the stages.
std::expected<BatchItemEvent, std::string> batch_process_file(
    AppState& state, EventSink& events, std::uint64_t index, const BatchJob& job,
    const std::optional<fs::path>& out_dir, BatchUsedNames& used_names) {
  const fs::path source(job.path);
  // Both results live outside the locked block so that they outlast the engine lock. The initial
  // failures are only fillers: each is overwritten before it is read.
  Result<Document> document = fail(ErrorKind::Plain, "");
  Result<std::vector<Span>> detected = fail(ErrorKind::Plain, "");
  {
    // Held through loading as well as detection, because the loader is handed a plain pointer to
    // the recogniser that the engine owns.
    Locked<Engine> engine = state.lock_engine();
    const ProgressFn progress = [&events, index](std::size_t page, std::size_t pages) {
      emit(events, kBatchItemEvent, record_json(batch_item_progress(index, page, pages)));
    };
    document = load_document(source, engine->ocr.get(), progress);
    if (!document) {
      if (document.error().kind == ErrorKind::OcrNotReady) {
        return failure(messages::kBatchOcrNotReady);
      }
      return std::unexpected(document.error().display());
    }
    detected = detect_spans(*engine, document->text, document->kind == FileKind::Text);
  }
  if (!detected) return std::unexpected(detected.error().message);
  std::vector<Span> spans = std::move(*detected);
  // Read anew for each file, so a changed setting takes effect in the middle of a batch. Without
  // strict, uncertain finds are dropped here, before redaction, and so remain in the copy as they
  // were.
  if (!state.strict.load()) {
    std::erase_if(spans, [](const Span& span) { return span.source == Source::Unsure; });
  }

  // The lambda limits the session lock to the redaction. Every file of a batch uses the one shared
  // session, not a fresh one.
  Result<RedactedDocument> redacted = [&] {
    Locked<MaskSession> session = state.lock_session();
    return redact_document(*document, spans, *session);
  }();
  if (!redacted) return std::unexpected(redacted.error().display());

  const std::string extension = export_extension(source, *document);
  auto [source_folder, name] = output_file_name(source, kModeDesensitised, extension);
  std::expected<fs::path, std::string> folder = target_folder(job, out_dir, source_folder);
  if (!folder) return std::unexpected(std::move(folder.error()));
  // An empty folder stands for the current directory, where there is nothing to create.
  if (!folder->empty()) {
    std::error_code error;
    fs::create_directories(*folder, error);
    if (error) return failure(messages::kBatchFolderFailedPrefix, error.message());
  }
  std::expected<fs::path, std::string> written =
      write_copy(*folder, name, redacted->bytes, used_names);
  if (!written) return std::unexpected(std::move(written.error()));
  // The path is repaired for the event only; the file on disk keeps its real name. The spans
  // passed on are those left after the strict filter.
  return batch_item_done(index, utf8_repair(written->string()), spans);
}

// Handles the jobs one by one on the calling thread. A failed file is counted and reported, and
// the loop goes on with the next; the done event is sent after a cancelled run too.
BatchDoneEvent run_batch(AppState& state, EventSink& events, const std::vector<BatchJob>& jobs,
                         const std::optional<std::string>& out_dir, const BatchFileStep& step) {
  BatchDoneEvent summary;
  std::optional<fs::path> out_folder;
  // An empty output folder text counts as none, so the copies go next to their sources.
  if (out_dir && !out_dir->empty()) {
    out_folder = fs::path(*out_dir);
    summary.out_dir = *out_dir;
  }
  // One set for the whole run: when two sources lead to the same target name, the second moves on
  // to the next number.
  BatchUsedNames used_names;
  for (std::uint64_t index = 0; index < jobs.size(); ++index) {
    // Tested only between files, so a file already started is finished first. The flag is not
    // reset here.
    if (state.cancel_requested.load()) {
      summary.cancelled = true;
      break;
    }
    emit(events, kBatchItemEvent, record_json(batch_item_running(index)));
    std::expected<BatchItemEvent, std::string> outcome;
    try {
      outcome = step(state, events, index, jobs[index], out_folder, used_names);
    } catch (...) {
      // The locks were released while unwinding; the engine and session stay usable.
      run_panic_hook(panic_info(std::current_exception()));
      outcome = std::unexpected(std::string(messages::kBatchFileUnreadable));
    }
    if (outcome) {
      summary.done = saturating_add(summary.done, 1);
      summary.total_spans = saturating_add(summary.total_spans, outcome->count);
      emit(events, kBatchItemEvent, record_json(*outcome));
    } else {
      summary.failed = saturating_add(summary.failed, 1);
      emit(events, kBatchItemEvent,
           record_json(batch_item_error(index, std::move(outcome.error()))));
    }
  }
  // Cleared before the done event goes out, so a listener that reacts by starting another batch
  // does not find this one still marked as running.
  state.batch_running.store(false);
  emit(events, kBatchDoneEvent, record_json(summary));
  return summary;
}

// The thread is detached and refers to `state` and `events`, so both must outlive it; the jobs and
// the folder text are moved into it. The running flag is not set here, only cleared when the run
// ends.
void start_batch(AppState& state, EventSink& events, std::vector<BatchJob> jobs,
                 std::optional<std::string> out_dir) {
  try {
    std::thread([&state, &events, jobs = std::move(jobs), out_dir = std::move(out_dir)] {
      try {
        run_batch(state, events, jobs, out_dir);
      } catch (...) {
        // Only the worker's own bookkeeping is left here; end the run so a next one can start.
        run_panic_hook(panic_info(std::current_exception()));
        state.batch_running.store(false);
      }
    }).detach();
  } catch (...) {
    // Reached when the thread cannot be started; the process ends here even if the hook returns.
    run_panic_hook(panic_info(std::current_exception()));
    std::abort();
  }
}

}  // namespace kovra
