// Speed of a batch: 200 generated Word documents of a few pages each, desensitised by the batch
// worker as the application runs it (one worker, files in order, copies written beside the
// sources), on one fresh application state per run. The figure is the whole run's wall time.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/batch_run.h"
#include "corpus.h"
#include "office_packages.h"

namespace kovra::bench {
namespace {

namespace fs = std::filesystem;

constexpr int kBatchFiles = 200;

class NoEvents final : public EventSink {
 public:
  void emit(std::string_view, std::string) override {}
};

// A folder of `kBatchFiles` documents of 6 to 12 KB of contract text each.
fs::path make_batch_folder() {
  std::string pattern = (fs::temp_directory_path() / "kovra-batch-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return {};
  const fs::path folder(pattern);
  for (int i = 0; i < kBatchFiles; ++i) {
    const std::string text = contract_corpus(6 * 1024 + static_cast<std::size_t>(i % 25) * 256);
    std::ofstream(folder / ("合同" + std::to_string(i) + ".docx"), std::ios::binary)
        << word_document(text);
  }
  return folder;
}

void BM_BatchTwoHundredDocx(benchmark::State& state) {
  const fs::path folder = make_batch_folder();
  if (folder.empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  std::vector<BatchJob> jobs;
  for (int i = 0; i < kBatchFiles; ++i) {
    jobs.push_back({(folder / ("合同" + std::to_string(i) + ".docx")).string(), ""});
  }
  NoEvents events;
  std::uint64_t spans = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().filename().string().find("（脱敏）") != std::string::npos) {
        fs::remove(entry.path());
      }
    }
    AppState app;
    app.batch_running = true;
    state.ResumeTiming();
    const BatchDoneEvent done = run_batch(app, events, jobs, std::nullopt);
    if (done.done != static_cast<std::uint64_t>(kBatchFiles)) {
      state.SkipWithError("a file of the batch failed");
      break;
    }
    spans = done.total_spans;
  }
  state.counters["files"] = kBatchFiles;
  state.counters["spans"] = static_cast<double>(spans);
  fs::remove_all(folder);
}
BENCHMARK(BM_BatchTwoHundredDocx)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace kovra::bench
