// kovra/blacked_out_export.h: the blacked-out copy of a PDF, a scan or a picture.
//
// Every confirmed item, every area the user painted, every red seal and every QR code is covered
// in black, and every page of the copy is a picture, so nothing of the covered text can be copied
// or read out of it.
//
//   Result<BlackedOutCopy> copy = export_blacked_out(doc, spans, painted);
//   // write copy->bytes to "{name}（涂黑）." + copy->extension
//
// The `Document` is only read. Runs on the calling thread; a PDF's pages are rendered under the PDF
// library's lock, one page at a time, so other PDF work can run between them.
#pragma once

#include <string>
#include <vector>

#include "kovra/documents.h"
#include "kovra/error.h"
#include "kovra/kinds.h"
#include "kovra/page_views.h"

namespace kovra {

// A blacked-out copy: the whole file, and the extension ("pdf" or "png") its name must carry.
struct BlackedOutCopy {
  std::string bytes;
  std::string extension;
};

// The blacked-out copy of `doc`, with the characters [start, end) of every span (kind and source
// are not looked at) and every painted box covered; painted boxes of pages the document does not
// have are ignored.
// - A PDF with a text layer: every page rendered at scale 2, the items' character boxes and the
//   painted boxes blacked out, written as an image-only PDF with the source's page sizes.
// - A scan or a picture: every recognised run of an item blacked out on a copy of its page picture,
//   widened to the ink around it; written as an image-only PDF with pages 595 points wide, or, for
//   a picture, as a PNG file.
// Fails with "只有 PDF、扫描件和图片可以导出涂黑版" for a document without pages, or with the error
// of rendering, encoding or writing; nothing partial is answered.
Result<BlackedOutCopy> export_blacked_out(const Document& doc, const std::vector<Span>& spans,
                                          const std::vector<PageBox>& painted);

}  // namespace kovra
