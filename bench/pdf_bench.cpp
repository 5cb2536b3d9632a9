// PDF pages rendered through the PDF library. `kovra_bench --render-pdf=FILE [--render-scale=S]`
// loads FILE through its text layer, then renders every page at S pixels per point (2.0 by
// default) once, in page order, and exits; scripts/bench times the rendering against pdftoppm on
// the same file.

#include "pdf_bench.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "kovra/document_loading.h"
#include "kovra/pdf_pages.h"

namespace kovra::bench {

bool render_pdf_if_asked(int argc, char** argv) {
  std::string file;
  float scale = 2.0f;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with("--render-pdf=")) file = std::string(arg.substr(13));
    if (arg.starts_with("--render-scale=")) scale = std::strtof(argv[i] + 15, nullptr);
  }
  if (file.empty()) return false;
  const Result<Document> doc = load_document_plain(file);
  if (!doc || !doc->pdf) {
    std::fprintf(stderr, "%s\n", doc ? "no text layer" : doc.error().display().c_str());
    std::exit(1);
  }
  const std::size_t pages = doc->pdf->page_sizes.size();
  std::size_t pixels = 0;
  const auto start = std::chrono::steady_clock::now();
  for (std::size_t page = 0; page < pages; ++page) {
    const Result<RgbImage> image = render_pdf_page(doc->pdf->bytes, page, scale);
    if (!image) {
      std::fprintf(stderr, "%s\n", image.error().display().c_str());
      std::exit(1);
    }
    pixels += image->pixels.size() / 3;
  }
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  std::printf("%.3f s for %zu pages, %zu pixels\n", seconds.count(), pages, pixels);
  return true;
}

}  // namespace kovra::bench
