// The image-only PDF: every page one JPEG picture that fills the page, and nothing else, so that
// no text of a source survives. The blacked-out copies are written with it.
//
//   Result<std::string> pdf = write_image_pdf(pages, sizes);  // sizes in points, may be shorter
//
// The file is PDF 1.5 and deterministic: object 1 is the page tree, then image, content and page
// of each picture in turn, then the catalog; no information dictionary. Stateless; safe to call
// from any thread.
#pragma once

#include <string>
#include <vector>

#include "kovra/documents.h"
#include "kovra/error.h"

namespace kovra {

// The PDF of `images` (page order) as bytes. Page i is `page_sizes[i]` points when that entry
// exists, else 595 points wide with the image's aspect ratio. Each image is encoded once as a JPEG
// of quality 85. Fails with the encoder's error, or with "没有可以导出的页面" for an empty list.
Result<std::string> write_image_pdf(const std::vector<RgbImage>& images,
                                    const std::vector<PageSize>& page_sizes);

}  // namespace kovra
