// The batch worker: desensitises a list of files without review, one file after another on one
// thread of its own, and reports each file to the page as it goes.
//
//   if (!state.batch_running.exchange(true)) {
//     state.cancel_requested = false;
//     start_batch(state, events, std::move(jobs), out_dir);  // answers at once
//   }
//   // page: "batch-item" running / (page progress) / done or error for each file, then one
//   // "batch-done"
//
// Each file is loaded and detected under the engine lock, written under the session lock (its
// placeholders join the session's mapping table, like those of an interactive export), and its copy
// is created beside the source or under the output folder at the job's `rel`, named
// "STEM（脱敏）.EXT", else "STEM（脱敏）2.EXT", "STEM（脱敏）3.EXT" and so on. A copy is created
// exclusively: nothing that exists is ever replaced (the source included), and a copy whose write
// fails is removed. The two locks are never held together. One file at a time, in list order, so
// placeholder numbers and names do not depend on timing.
//
// A file that fails (cannot be read, cannot be written, or makes the processing throw) becomes one
// "error" event and the batch goes on. A cancel request is seen before each next file; the file in
// progress always finishes.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_state.h"
#include "platform/services.h"
#include "records/records.h"

namespace kovra {

inline constexpr std::string_view kBatchItemEvent = "batch-item";
inline constexpr std::string_view kBatchDoneEvent = "batch-done";

// The output paths given out during one run, so that no two files of the run get the same one
// (even when an earlier write failed or its copy has gone since).
using BatchUsedNames = std::set<std::filesystem::path>;

// The processing of one file: answers its "done" event or its error text.
using BatchFileStep = std::function<std::expected<BatchItemEvent, std::string>(
    AppState& state, EventSink& events, std::uint64_t index, const BatchJob& job,
    const std::optional<std::filesystem::path>& out_dir, BatchUsedNames& used_names)>;

// Desensitises the file of `job` (at position `index` of the run) and writes its copy. During
// character recognition it emits "batch-item" running with [page, pages]. Fails with the long form
// of a load or write error (the scan text when the recognition models are not loaded yet), with
// the message alone of a detection error, with "无法创建文件夹：…", "保存失败：…", or when `rel`
// would leave `out_dir` (absolute, or climbing with ".."). Spans of source `Unsure` are replaced
// only in strict mode.
std::expected<BatchItemEvent, std::string> batch_process_file(
    AppState& state, EventSink& events, std::uint64_t index, const BatchJob& job,
    const std::optional<std::filesystem::path>& out_dir, BatchUsedNames& used_names);

// The worker's body: runs `step` (the real processing unless a test hands another) over `jobs` in
// order and emits the events; an empty `out_dir` counts as none. An exception escaping `step` is
// reported to the panic hook and the file fails with "文件格式异常，无法读取"; the state's locks
// are released by then and stay usable. At the end clears `batch_running`, then emits and answers
// "batch-done". Counts saturate instead of wrapping.
BatchDoneEvent run_batch(AppState& state, EventSink& events, const std::vector<BatchJob>& jobs,
                         const std::optional<std::string>& out_dir,
                         const BatchFileStep& step = batch_process_file);

// Runs `run_batch` on a new detached thread; the caller has set `batch_running`. `state` and
// `events` must live until the process ends. A thread that cannot be started is fatal.
void start_batch(AppState& state, EventSink& events, std::vector<BatchJob> jobs,
                 std::optional<std::string> out_dir);

}  // namespace kovra
