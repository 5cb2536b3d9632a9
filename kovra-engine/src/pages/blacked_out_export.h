// The steps of the blacked-out export of a recognised document (kovra/blacked_out_export.h), for
// the export itself and its tests. Pure functions over their arguments; safe from any thread.
#pragma once

#include <cstdint>
#include <vector>

#include "kovra/documents.h"
#include "kovra/page_views.h"

namespace kovra {

// A pixel is ink when 30 R + 59 G + 11 B is below this (a brightness of 171 out of 255, × 100).
inline constexpr std::uint32_t kInkThreshold = 17100;

// Paints the characters of `run` black on `pages[run.page]`, the copy of that page's picture. The
// characters' box within their line is widened to the ink around it: at each side that cuts
// through ink, out to the first column without ink at most ⌈0.6 h⌉ columns away, or by ⌈0.5 h⌉
// when there is none (h the box's height in the picture); then by an eighth of the line's height
// (at least one pixel) all round, within the picture. A run naming a page or line that the layout
// or `pages` does not have paints nothing.
void ocr_span_boxes(const OcrLayout& layout, const OcrRun& run, std::vector<RgbImage>& pages);

// Paints the painted box `box` black on `image`: its edges times the picture's size, the left and
// top edges rounded down and the right and bottom ones up, within the picture.
void paint_page_box(RgbImage& image, const PageBox& box);

}  // namespace kovra
