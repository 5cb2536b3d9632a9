// The PowerPoint package builder: a new, minimal .pptx made from the slides of a PowerPoint
// 97-2003 file, one slide per entry, each holding one text box with one paragraph per line. The
// first line of a slide is set as a title (28 pt, bold), the others at 18 pt. The package carries
// one fixed slide master, one blank layout and one theme; the Open XML reader reads it like any
// other presentation (slides ppt/slides/slide1.xml onwards, without gaps).
//
// Stateless; safe to call from any thread. The same slides always give the same bytes.
#pragma once

#include <string>
#include <vector>

#include "kovra/error.h"
#include "office/package_writer.h"

namespace kovra {

// One slide: its texts in order; a text may hold line feeds, each line a paragraph.
using SlideTexts = std::vector<std::string>;

// The entries of the package, in archive order. An empty list gives one slide holding one empty
// title paragraph.
std::vector<PackageEntry> pptx_package(const std::vector<SlideTexts>& slides);

// The bytes of the package (`pptx_package` written as a ZIP archive), or the ZIP writer's error.
Result<std::string> build_pptx(const std::vector<SlideTexts>& slides);

}  // namespace kovra
