// The frame in which a PDF page is displayed: the visible area (the crop box, within the media
// box) turned by the page's rotation, with the origin at the top-left corner and y growing
// downwards. Rendering draws the page in this frame; character boxes are mapped into it so that
// they fall where the characters are drawn.
#pragma once

#include "kovra/documents.h"
#include "pdf/pdfium_binding.h"

namespace kovra {

struct PageFrame {
  pdfium::Rect visible{0, 0, 0, 0};  // in the page's own coordinates
  int quarter_turns = 0;             // clockwise, 0 to 3
  PageSize size;                     // as displayed, in points
};

// The frame of a loaded page. Call with the library's lock held.
PageFrame page_frame(const PdfiumApi& api, pdfium::Page* page);

// The rectangle `r` of the page's own coordinates (origin bottom-left, y up, edges in any order)
// in the displayed frame, on page `page`.
CharBox to_displayed(const PageFrame& frame, const pdfium::Rect& r, std::uint64_t page);

}  // namespace kovra
