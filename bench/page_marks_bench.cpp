// The automatic boxes of one scanned A4 page at 200 dpi (1654 × 2339 pixels): the red seal search
// and the QR-code search, on a blank page and on a page with a seal, a seal cut by the right edge,
// a QR code and some dark text lines.

#include <benchmark/benchmark.h>

#include <memory>

#include "kovra/page_views.h"
#include "support/page_drawing.h"

namespace kovra::bench {
namespace {

using namespace testing_support;

Document scanned_page(bool marked) {
  RgbImage page = blank_page(1654, 2339);
  if (marked) {
    for (int line = 0; line < 40; ++line) {
      fill_rect(page, 160, 200 + 45 * line, 1400 - 7 * line, 226 + 45 * line, {40, 40, 40});
    }
    draw_ring(page, 1200, 1900, 160, 12, kSealRed);
    draw_ring(page, 1690, 900, 160, 12, kSealRed);
    draw_qr_code(page, 200, 2000, 8);
  }
  Document doc;
  doc.kind = FileKind::Image;
  doc.ocr = std::make_unique<OcrLayout>();
  OcrPage ocr_page;
  ocr_page.image = std::move(page);
  doc.ocr->pages.push_back(std::move(ocr_page));
  return doc;
}

void AutoBoxesA4At200Dpi(benchmark::State& state) {
  const Document doc = scanned_page(state.range(0) != 0);
  std::size_t found = 0;
  for (auto _ : state) {
    Result<std::vector<AutoBox>> boxes = auto_boxes_for_page(doc, 0);
    found = boxes ? boxes->size() : 0;
    benchmark::DoNotOptimize(found);
  }
  state.counters["boxes"] = static_cast<double>(found);
}
BENCHMARK(AutoBoxesA4At200Dpi)->Arg(0)->Arg(1)->ArgNames({"marked"})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kovra::bench
