// kovra/pdf_pages.h: one page of a PDF as a picture, drawn by the PDF library.
//
//   Result<RgbImage> page = render_pdf_page(doc.pdf->bytes, 0, 2.0f);  // A4: 1190 x 1684
//
// Pages are drawn as displayed (the crop box, turned by the page's rotation), on white, with
// their annotations and form fields. Every call takes the PDF library's process-wide lock for its
// whole run, so calls from several threads run one after the other.
#pragma once

#include <cstdint>
#include <string_view>

#include "kovra/documents.h"
#include "kovra/error.h"

namespace kovra {

// The most pixels a rendered page may have.
inline constexpr std::uint64_t kMaxRenderPixels = std::uint64_t{64} << 20;

// Page `page` (from 0) of the PDF file `bytes` at `scale` pixels per point: round(width × scale)
// by round(height × scale) pixels. Fails with the library's loading and opening errors, "没有第 N
// 页：…" for a page past the end or one that cannot be loaded, "第 N 页渲染失败：…" when drawing
// fails, and "第 N 页渲染失败：页面太大，无法按这个尺寸显示" past `kMaxRenderPixels`.
Result<RgbImage> render_pdf_page(std::string_view bytes, std::uint64_t page, float scale);

}  // namespace kovra
