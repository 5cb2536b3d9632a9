// The records the commands answer and the events carry, with their JSON forms: every key always
// written, in the order of the record's fields, an absent value as null, positions in code points.
// Answers and event payloads are written with `write_compact` of `record_json`.
//
//   PreviewResult   preview          {"segments":[{"text","placeholder","kind"}…],"masked"}
//   DocInfo         open_file/_path  {"name","kind","text","converted_from","export_ext","ocr",
//                                     "redactable","pages"}
//   ExportResult    export/restore   {"path","count"}
//   BatchFile       batch listings   {"path","name","rel","kind","size"}
//   BatchJob        batch_start's `files` (read only): {"path","rel"} or [path, rel]
//   BatchItemEvent  batch-item       {"index","status","count","out","message","page","kinds"}
//   BatchDoneEvent  batch-done       {"done","failed","cancelled","total_spans","out_dir"}
//   ClipboardActionEvent clipboard-action {"action","count","ok","message"}
//   StatusInfo      status           {"version","shortcuts","model_ready","model_error",
//                                     "mapping_count","dict_count"}
//   Scheme          schemes          {"id","name","desc","kinds","style"} (engine/schemes.h)
//   UpdateInfo      check_update     {"current","version","notes"}
//
// Plain values; stateless functions, safe from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kovra/engine.h"
#include "kovra/error.h"
#include "kovra/json_record.h"
#include "kovra/kinds.h"
#include "kovra/masking.h"

namespace kovra {

// The answer of `preview`: the text cut into pieces (mask/masking.h `PreviewSegment`) and the
// pieces joined, each replaced piece giving its placeholder and every other its text.
struct PreviewResult {
  std::vector<PreviewSegment> segments;
  std::string masked;
};

// The preview answer for `segments`, with `masked` joined from them.
PreviewResult make_preview_result(std::vector<PreviewSegment> segments);

// What the page receives for an opened file.
struct DocInfo {
  std::string name;  // file name with extension; "" when not valid text
  std::string kind;  // "Word", "Excel", "PowerPoint", "文本", "PDF", "图片"
  std::string text;  // the extracted text all positions count in
  std::optional<std::string> converted_from;  // the source's extension when the copy changes format
  std::string export_ext;                     // extension of a desensitised copy
  bool ocr = false;                           // the text came from character recognition
  bool redactable = false;                    // a blacked-out copy can be made
  std::vector<std::pair<float, float>> pages;  // [width, height] per page, or none
};

// The answer of the export and restore commands.
struct ExportResult {
  std::string path;         // the written file, as display text
  std::uint64_t count = 0;  // spans given (export) or placeholders restored (restore)
};

// One file listed for a batch.
struct BatchFile {
  std::string path;        // full path as display text
  std::string name;        // file name with extension
  std::string rel;         // folder relative to the picked folder's parent; "" for single files
  std::string kind;        // document type label as in `DocInfo`
  std::uint64_t size = 0;  // bytes; 0 when unreadable
};

// One file to process, as `batch_start` receives it.
struct BatchJob {
  std::string path;  // the file to desensitise
  std::string rel;   // sub-folder of the output folder for its copy; "" for none

  friend bool operator==(const BatchJob&, const BatchJob&) = default;
};

// The `status` words of a batch item.
inline constexpr std::string_view kBatchRunning = "running";
inline constexpr std::string_view kBatchDone = "done";
inline constexpr std::string_view kBatchError = "error";

// The payload of `batch-item`. Build it with the four makers below.
struct BatchItemEvent {
  std::uint64_t index = 0;             // position in the `files` list given to `batch_start`
  std::string status;                  // "running", "done" or "error"
  std::uint64_t count = 0;             // items replaced; 0 unless done
  std::optional<std::string> out;      // the written copy when done
  std::optional<std::string> message;  // the error text when failed
  std::optional<std::pair<std::uint64_t, std::uint64_t>> page;  // (page from 1, page count)
  std::vector<std::pair<std::string, std::uint64_t>> kinds;     // (label, n) when done
};

// The file's turn has come.
BatchItemEvent batch_item_running(std::uint64_t index);
// Recognition of page `page` (from 1) of `pages` is about to start.
BatchItemEvent batch_item_progress(std::uint64_t index, std::uint64_t page, std::uint64_t pages);
// The copy was written to `out`; `replaced` are the spans replaced in the file (for `count` and
// `kinds`).
BatchItemEvent batch_item_done(std::uint64_t index, std::string out,
                               std::span<const Span> replaced);
// The file failed with `message`.
BatchItemEvent batch_item_error(std::uint64_t index, std::string message);

// The `kinds` of a done file: one (label, n) per kind among `spans`, sorted by n, largest first,
// kinds with equal n in the order of their first span.
std::vector<std::pair<std::string, std::uint64_t>> count_kinds(std::span<const Span> spans);

// The payload of `batch-done`.
struct BatchDoneEvent {
  std::uint64_t done = 0;
  std::uint64_t failed = 0;
  bool cancelled = false;
  std::uint64_t total_spans = 0;
  std::optional<std::string> out_dir;  // null when none or an empty one was given
};

// The `action` words of a clipboard event.
inline constexpr std::string_view kClipboardMask = "mask";
inline constexpr std::string_view kClipboardRestore = "restore";

// The payload of `clipboard-action`.
struct ClipboardActionEvent {
  std::string action;       // "mask" or "restore"
  std::uint64_t count = 0;  // items replaced (mask); always 0 for restore
  bool ok = false;
  std::string message;  // the text the notification shows
};

// The answer of `status`.
struct StatusInfo {
  std::string version;
  std::pair<std::string, std::string> shortcuts{"Ctrl+Alt+M", "Ctrl+Alt+R"};
  bool model_ready = false;
  std::optional<std::string> model_error;
  std::uint64_t mapping_count = 0;
  std::uint64_t dict_count = 0;
};

// One built-in industry scheme as `schemes` answers it.
using BuiltinScheme = Scheme;

// The answer of `check_update` when an update is offered.
struct UpdateInfo {
  std::string current;  // the running version
  std::string version;  // the offered version
  std::string notes;    // release notes; "" when the manifest has none
};

// Record forms, keys in the order of the fields above.
OrderedJson record_json(const PreviewSegment& segment);
OrderedJson record_json(const PreviewResult& result);
OrderedJson record_json(const DocInfo& info);
OrderedJson record_json(const ExportResult& result);
OrderedJson record_json(const BatchFile& file);
OrderedJson record_json(const BatchJob& job);
OrderedJson record_json(const BatchItemEvent& event);
OrderedJson record_json(const BatchDoneEvent& event);
OrderedJson record_json(const ClipboardActionEvent& event);
OrderedJson record_json(const StatusInfo& status);
OrderedJson record_json(const Scheme& scheme);  // a built-in scheme
OrderedJson record_json(const UpdateInfo& info);

// A list of records as a JSON array, in order.
template <class Range>
OrderedJson records_json(const Range& records) {
  OrderedJson out = OrderedJson::array();
  for (const auto& record : records) out.push_back(record_json(record));
  return out;
}

// Reads `batch_start`'s `files`: an array of jobs, each an object with the string members `path`
// and `rel` (both required, others ignored) or an array of exactly two strings. The first refused
// job fails the whole list.
Result<BatchJob> batch_job_from_json(const Json& value);
Result<std::vector<BatchJob>> batch_jobs_from_json(const Json& value);

}  // namespace kovra
