// Character recognition of the page pictures of a scan or a picture, page after page.

#include <string>
#include <utility>

#include "kovra/document_loading.h"
#include "kovra/ocr.h"
#include "kovra/text.h"
#include "loading/messages.h"
#include "ocr/text_assembly.h"

namespace kovra {

Result<OcrText> ocr_pages_to_text(std::vector<RgbImage> images, const OcrEngine* ocr,
                                  const ProgressFn& progress) {
  if (ocr == nullptr) return fail(ocr_not_ready_error());
  OcrText out;
  out.layout = std::make_unique<OcrLayout>();
  const std::size_t total = images.size();
  for (std::size_t i = 0; i < total; ++i) {
    progress(i + 1, total);
    // The page keeps the picture its lines were read on (straightened when it was tilted), so
    // that boxes and pixels share one frame.
    Result<OcrPage> page = ocr_recognize_page(*ocr, std::move(images[i]));
    if (!page) return fail(page.error());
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
