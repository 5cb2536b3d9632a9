// The blacked-out copy of a 20-page scan (A4 at 200 dpi, 1654 × 2339 pixels a page) with five
// items on every page: every page copied, painted, checked for seals and QR codes and written
// into an image-only PDF. Target: at most 10 s.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "kovra/blacked_out_export.h"

namespace kovra {
namespace {

constexpr std::uint32_t kWidth = 1654;
constexpr std::uint32_t kHeight = 2339;
constexpr std::size_t kPages = 20;
constexpr std::uint32_t kLinesPerPage = 40;
constexpr std::uint32_t kCharsPerLine = 30;
constexpr std::uint32_t kPitch = 46;  // pixels per character
constexpr std::uint32_t kLineHeight = 44;
constexpr std::uint32_t kLineStep = 52;

// A page of 40 lines of 30 characters, each a dark block with a gap through its middle, so that
// the JPEG encoder sees edges as on real text.
OcrPage scanned_page() {
  OcrPage page;
  page.image =
      RgbImage{kWidth, kHeight, std::vector<std::uint8_t>(std::size_t{kWidth} * kHeight * 3, 246)};
  for (std::uint32_t l = 0; l < kLinesPerPage; ++l) {
    OcrLine line;
    line.x0 = 120;
    line.y0 = 160 + l * kLineStep;
    line.x1 = line.x0 + kPitch * kCharsPerLine;
    line.y1 = line.y0 + kLineHeight;
    for (std::uint32_t c = 0; c < kCharsPerLine; ++c) {
      line.text += (c % 7 == 6) ? "，" : "合";
      line.char_xs.push_back(static_cast<float>(line.x0 + kPitch * c + kPitch / 2));
      for (std::uint32_t y = line.y0 + 6; y < line.y1 - 6; ++y) {
        for (std::uint32_t x = line.x0 + kPitch * c + 4; x < line.x0 + kPitch * (c + 1) - 4; ++x) {
          if (x % 9 == 4 || y % 11 == 5) continue;
          std::uint8_t* p = &page.image.pixels[(std::size_t{y} * kWidth + x) * 3];
          p[0] = p[1] = p[2] = 30;
        }
      }
    }
    page.lines.push_back(std::move(line));
  }
  return page;
}

void BM_BlackedOutScanTwentyPages(benchmark::State& state) {
  Document doc;
  doc.kind = FileKind::Pdf;
  doc.ocr = std::make_unique<OcrLayout>();
  std::vector<Span> spans;
  std::size_t at = 0;  // characters of the text so far
  const OcrPage page = scanned_page();
  for (std::size_t p = 0; p < kPages; ++p) {
    // One paragraph per line, as the recognised text of such a page reads.
    const std::size_t page_start = at;
    for (std::size_t l = 0; l < page.lines.size(); ++l) {
      doc.text += page.lines[l].text + "\n";
      for (std::size_t c = 0; c < kCharsPerLine; ++c) {
        doc.ocr->char_map.push_back(OcrCharRef{p, l, c});
      }
      doc.ocr->char_map.push_back(std::nullopt);
      at += kCharsPerLine + 1;
    }
    // Five items of 11 characters each, spread over the page.
    for (std::size_t item = 0; item < 5; ++item) {
      const std::size_t start = page_start + item * (at - page_start) / 5 + 3;
      spans.push_back(Span{start, start + 11});
    }
    doc.ocr->pages.push_back(page);
  }
  const std::vector<PageBox> painted = {{3, {0.6f, 0.7f, 0.9f, 0.8f}}};
  std::size_t bytes = 0;
  for (auto _ : state) {
    Result<BlackedOutCopy> copy = export_blacked_out(doc, spans, painted);
    if (!copy) {
      state.SkipWithError(copy.error().display().c_str());
      return;
    }
    bytes = copy->bytes.size();
  }
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  state.SetLabel("target <= 10 s");
}
BENCHMARK(BM_BlackedOutScanTwentyPages)->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace
}  // namespace kovra
