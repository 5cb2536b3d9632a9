// Character recognition of scanned pages with the models scripts/setup prepares: an A4 page at
// 200 dpi (1654 × 2339) with nine lines of Chinese text, and a scan of ten such pages read the way
// document loading reads it (target <= 1.5 s a page and <= 8 s for ten, whole process; quote the
// core count). The pages are rendered with pango-view before timing starts. Every iteration is
// timed, the first (which warms the runtime up) included. `kovra_bench --ocr-page-out=FILE` writes
// the first page as a PNG, for scripts/bench to time its recognition as a whole process.

#include "ocr_bench.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "kovra/document_loading.h"
#include "kovra/ocr.h"
#include "support/page_drawing.h"
#include "support/picture_bytes.h"

namespace kovra {
namespace {

const char* const kContractLines[] = {
    "甲方：北京星河科技有限公司（以下简称甲方）",
    "乙方：上海云帆信息技术有限公司",
    "合同编号：HT2024-0815-001",
    "联系人：张伟  电话：13812345678",
    "身份证号：110101199003071234",
    "地址：北京市朝阳区建国路88号",
    "开户行：中国工商银行北京分行",
    "账号：6222 0200 1234 5678 901",
    "签订日期：二〇二四年八月十五日",
};
constexpr int kLineCount = 9;

// Page `number` of the scan: the nine lines, starting from a different one on every page.
RgbImage a4_page(int number) {
  std::string text;
  for (int i = 0; i < kLineCount; ++i) {
    text += std::string(kContractLines[(i + number) % kLineCount]) + "\n\n";
  }
  const RgbImage lines = testing_support::render_text(text, "Noto Sans CJK SC 28");
  return testing_support::on_page(lines, 1654, 2339, 150, 200);
}

const OcrEngine& engine() {
  static const std::shared_ptr<OcrEngine> loaded = [] {
    Result<std::shared_ptr<OcrEngine>> result = load_ocr_engine(KOVRA_OCR_MODELS_DIR);
    if (!result) {
      std::fprintf(stderr, "run scripts/setup: %s\n", result.error().display().c_str());
      std::exit(1);
    }
    return *result;
  }();
  return *loaded;
}

void BM_OcrA4Page(benchmark::State& state) {
  const RgbImage page = a4_page(0);
  std::size_t lines = 0;
  for (auto _ : state) {
    Result<std::vector<OcrLine>> read = ocr_recognize(engine(), page);
    if (!read) {
      state.SkipWithError(read.error().display().c_str());
      return;
    }
    lines = read->size();
  }
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_OcrA4Page)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The scan as loading reads it (`ocr_pages_to_text`, which takes the pages over: each iteration
// reads a fresh copy, made outside the timing).
void BM_OcrTenA4Pages(benchmark::State& state) {
  std::vector<RgbImage> scan;
  for (int i = 0; i < 10; ++i) scan.push_back(a4_page(i));
  std::size_t lines = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<RgbImage> pages = scan;
    state.ResumeTiming();
    Result<OcrText> read =
        ocr_pages_to_text(std::move(pages), &engine(), [](std::size_t, std::size_t) {});
    if (!read) {
      state.SkipWithError(read.error().display().c_str());
      return;
    }
    lines = 0;
    for (const OcrPage& page : read->layout->pages) lines += page.lines.size();
  }
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_OcrTenA4Pages)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace

namespace bench {

bool ocr_page_out_if_asked(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!arg.starts_with("--ocr-page-out=")) continue;
    const RgbImage page = a4_page(0);
    std::ofstream(std::string(arg.substr(15)), std::ios::binary) << testing_support::png_bytes(
        {.width = page.width,
         .height = page.height,
         .samples = std::string(page.pixels.begin(), page.pixels.end())});
    return true;
  }
  return false;
}

}  // namespace bench
}  // namespace kovra
