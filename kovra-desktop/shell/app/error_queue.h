// The queue of automatic error reports: errors the user did not report by hand (failed model or
// PDF library loads, errors in the page's script, crashes) are kept in `pending-errors.json` in
// the application log folder until the upload to the service sends them.
//
// Every text is scrubbed of the user's home folder, user names in paths, file names, e-mail
// addresses and long numbers (`scrub_report_text`), of paths and of every item the engine's rule
// detector finds (`report_safe_text`, app/private_items.h) before it is stored. Equal errors are
// merged under a fingerprint (`error_fingerprint`) and counted.
//
// The file is compact JSON, one object whose members are the records keyed by fingerprint, in
// byte order of the fingerprints:
//   {"auto:8d9d…":{"fingerprint":"auto:8d9d…","kind":"auto","message":"…","count":2}}
// It never holds more than `kMaxQueuedErrors` records. An unreadable or malformed file reads as
// an empty queue and is replaced by the next `record_error`.
//
// Nothing here reports a failure: file errors are ignored. The queue's lock covers one complete
// read-modify-write of the file and is independent of every other lock; any thread may record,
// a crashing one included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/panic_hook.h"

namespace kovra {

// The kinds of queued report.
inline constexpr std::string_view kErrorKindAuto = "auto";    // reported by the application
inline constexpr std::string_view kErrorKindCrash = "crash";  // a crash (panic)

// The name of the queue file inside the application log folder.
inline constexpr std::string_view kErrorQueueFileName = "pending-errors.json";

// Most records the queue file holds; further new errors are dropped, known ones still count.
inline constexpr std::size_t kMaxQueuedErrors = 50;

// Most characters (code points) of a queued message.
inline constexpr std::size_t kMaxQueuedMessageChars = 300;

// The largest queue file that is read (a full queue written here takes about 100 KB); a larger
// one, like anything that is not a plain file, reads as an empty queue.
inline constexpr std::size_t kErrorQueueFileMaxBytes = std::size_t{1} << 20;

// One queued report.
struct QueuedError {
  std::string fingerprint;  // error_fingerprint(kind, message); also the record's key in the file
  std::string kind;         // "auto" or "crash"
  std::string message;      // the scrubbed text, at most 300 characters
  std::int64_t count = 1;   // how often it occurred; stops growing at the largest int64

  bool operator==(const QueuedError&) const = default;
};

// The queue file and the lock that serialises every access to it. One per process, created at
// start-up with the log folder (see `set_error_queue`); tests make their own.
class ErrorQueue {
 public:
  // A queue stored in `file` (normally the log folder joined with `pending-errors.json`). Does
  // not touch the file.
  explicit ErrorQueue(std::filesystem::path file) : file_(std::move(file)) {}
  ErrorQueue(const ErrorQueue&) = delete;
  ErrorQueue& operator=(const ErrorQueue&) = delete;

  const std::filesystem::path& file() const { return file_; }

 private:
  friend void record_error(ErrorQueue&, std::string_view, std::string_view);
  friend std::vector<QueuedError> pending_errors(ErrorQueue&);
  friend void clear_error_queue(ErrorQueue&);
  friend void remove_sent_errors(ErrorQueue&, std::span<const QueuedError>);

  std::filesystem::path file_;
  std::mutex lock_;
};

// Sets the process-wide queue to one stored in `file`. Only the first call has an effect; the
// queue is never replaced. Thread-safe.
void set_error_queue(const std::filesystem::path& file);

// The process-wide queue, or null while none is set (no log folder): callers then do nothing.
// The queue lives until the process ends. Thread-safe.
ErrorQueue* error_queue();

// Queues one error of `kind` ("auto" or "crash"): the message is scrubbed with
// `report_safe_text` (app/private_items.h) and then cut to its first 300 characters; a text that is
// empty or only white space records nothing and leaves the file alone. A record with the same
// fingerprint has its count raised by one (its kind and message stay); a new fingerprint is added
// while fewer than 50 records are queued, and dropped otherwise. The whole queue is then written
// back, creating the folder when missing. Never fails; thread-safe.
void record_error(ErrorQueue& queue, std::string_view kind, std::string_view message);

// The queued records in fingerprint order (empty when the file is missing or malformed).
// Thread-safe.
std::vector<QueuedError> pending_errors(ErrorQueue& queue);

// Deletes the queue file (a missing file is fine). Thread-safe.
void clear_error_queue(ErrorQueue& queue);

// Removes what an upload sent, leaving errors queued while it was in flight: for each sent
// record, the queued record with its fingerprint loses the sent count and goes when nothing is
// left of it. The file is deleted when the queue ends up empty. Thread-safe.
void remove_sent_errors(ErrorQueue& queue, std::span<const QueuedError> sent);

// The crash-report hook: queues the report "程序出错 FILE:LINE：MESSAGE" of kind "crash" when the
// process-wide queue is set, then calls `previous`.
void crash_panic_hook(const PanicInfo& info, const PanicHook& previous);

// Installs `crash_panic_hook` on top of the current panic hook (after `set_error_queue`).
void install_crash_panic_hook();

// Reads a queue file: the map from fingerprint to record, empty when the file is missing,
// unreadable or malformed. The caller holds the queue's lock (or owns the file outright).
std::map<std::string, QueuedError> load_error_queue(const std::filesystem::path& file);

// The file form of a queue: compact JSON, records in fingerprint order, members in the order
// fingerprint, kind, message, count; an empty queue is "{}".
std::string write_error_queue(const std::map<std::string, QueuedError>& records);

// Removes what could identify the user from a report text, in this order: the home folder
// (HOME, else USERPROFILE, when at least 4 bytes) becomes "~"; a user folder such as /home/name,
// /Users/name or C:\Users\name becomes "~"; a file name with a known document or image extension
// becomes "[文件]." and the extension as written; an e-mail address becomes "[邮箱]"; a run of six
// or more digits becomes "#". An extension followed directly by a Han character counts as ended
// there, so "报价单.xlsx失败" loses its file name too. Thread-safe.
std::string scrub_report_text(std::string_view text);

// The fingerprint that merges equal errors: kind, ":" and the 64-bit FNV-1a hash (16 lower-case
// hex digits) of the kind and of the text with quoted or bracketed parts (up to 80 characters)
// removed, digit runs turned into "0", white space dropped and cut to 120 characters. For
// example error_fingerprint("auto", "打开“报价单.xlsx”失败：第12页") is "auto:8d9d10dfe9884305".
std::string error_fingerprint(std::string_view kind, std::string_view text);

}  // namespace kovra
