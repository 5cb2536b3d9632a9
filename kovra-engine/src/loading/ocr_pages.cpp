// Character recognition of the page pictures of a scan or a picture. Pages are read side by side,
// a few at a time, on helper threads that share the engine's sessions; the loading thread starts
// them in page order, reports progress, and joins the pages' texts in page order.

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "kovra/document_loading.h"
#include "kovra/ocr.h"
#include "kovra/text.h"
#include "loading/messages.h"
#include "ocr/text_assembly.h"

namespace kovra {

namespace {

// Pages read at once. One page's model runs leave cores idle (between operators, in the narrow
// ones, and in the steps of our own between the runs); a second page in flight fills them. On ten
// A4 pages (bench/ocr_bench.cpp, 8 cores shared with other work) two pages at once took 11 to 12 s
// where one at a time took 15 to 28 s; three or four were no faster than two. Every page in flight
// holds its share of the runtime's working memory (ten pages: 1.05 GB peak with two in flight,
// 0.88 GB with one).
constexpr std::size_t kPagesInFlight = 2;

// What became of one page: its recognition, or the exception it raised.
struct PageOutcome {
  std::optional<Result<OcrPage>> page;
  std::exception_ptr exception;
};

// The pages of a scan being read: which have finished, and how many are in flight.
class PageReading {
 public:
  explicit PageReading(std::size_t pages) : outcomes_(pages) {}

  // Waits until another page may start; false once a page has failed (no further page starts).
  bool wait_for_room() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return failed_ || in_flight_ < kPagesInFlight; });
    if (failed_) return false;
    ++in_flight_;
    return true;
  }

  // Reads page `index` of `image` (on a helper thread) and records the outcome.
  void read(const OcrEngine& engine, std::size_t index, RgbImage image) {
    PageOutcome outcome;
    try {
      outcome.page = ocr_recognize_page(engine, std::move(image));
    } catch (...) {  // never past a thread's entry: thrown again on the loading thread
      outcome.exception = std::current_exception();
    }
    const bool failed = outcome.exception || !*outcome.page;
    std::lock_guard lock(mutex_);
    outcomes_[index] = std::move(outcome);
    failed_ = failed_ || failed;
    --in_flight_;
    changed_.notify_all();
  }

  // The outcomes in page order; read only after every helper has ended.
  std::vector<PageOutcome>& outcomes() { return outcomes_; }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t in_flight_ = 0;
  bool failed_ = false;
  std::vector<PageOutcome> outcomes_;
};

// Recognises every page of `images`, at most `kPagesInFlight` at once, calling `progress` for each
// page before it starts. After a failed page no further page starts.
std::vector<PageOutcome> read_pages(std::vector<RgbImage> images, const OcrEngine& ocr,
                                    const ProgressFn& progress) {
  const std::size_t total = images.size();
  PageReading reading(total);
  {
    std::vector<std::jthread> helpers;  // joined before `reading` goes
    helpers.reserve(total);
    for (std::size_t i = 0; i < total && reading.wait_for_room(); ++i) {
      progress(i + 1, total);
      helpers.emplace_back([&reading, &ocr, i, image = std::move(images[i])]() mutable {
        reading.read(ocr, i, std::move(image));
      });
    }
  }
  return std::move(reading.outcomes());
}

}  // namespace

Result<OcrText> ocr_pages_to_text(std::vector<RgbImage> images, const OcrEngine* ocr,
                                  const ProgressFn& progress) {
  if (ocr == nullptr) return fail(ocr_not_ready_error());
  std::vector<PageOutcome> outcomes = read_pages(std::move(images), *ocr, progress);

  OcrText out;
  out.layout = std::make_unique<OcrLayout>();
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    PageOutcome& outcome = outcomes[i];
    if (outcome.exception) std::rethrow_exception(outcome.exception);
    if (!outcome.page) break;  // not started after an earlier page failed
    Result<OcrPage>& page = *outcome.page;
    if (!page) return fail(page.error());
    // The page keeps the picture its lines were read on (straightened when it was tilted), so
    // that boxes and pixels share one frame.
    AssembledText assembled = assemble_ocr_text(page->lines);
    out.text += assembled.text;
    for (const std::optional<LineChar>& entry : assembled.map) {
      if (entry) {
        out.layout->char_map.push_back(OcrCharRef{i, entry->line, entry->index});
      } else {
        out.layout->char_map.push_back(std::nullopt);
      }
    }
    out.layout->pages.push_back(std::move(*page));
  }
  if (trim_white(out.text).empty()) {
    return fail(ErrorKind::Plain, std::string(loading_messages::kNothingRecognised));
  }
  return out;
}

}  // namespace kovra
