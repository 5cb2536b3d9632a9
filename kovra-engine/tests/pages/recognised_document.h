// Recognised documents made in the tests: white page pictures with a dark block drawn for every
// character of every line, the text and char map assembled from the lines as loading does.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/pixel_box.h"
#include "kovra/documents.h"
#include "kovra/text.h"
#include "ocr/text_assembly.h"
#include "support/page_drawing.h"

namespace kovra::testing_support {

inline constexpr std::uint8_t kPaper = 255;
inline constexpr std::uint8_t kGlyph = 120;  // ink, yet far from black

// Paints the pixels of `b` with one gray level.
inline void fill_box(RgbImage& image, const PixelBox& b, std::uint8_t level) {
  fill_rect(image, b.x0, b.y0, b.x1, b.y1, grey(level));
}

struct RecognisedPage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<OcrLine> lines;
};

// A line of CJK characters `pitch` pixels apart from `x0`, with their centres as positions.
inline OcrLine cjk_line(std::string_view text, std::uint32_t x0, std::uint32_t y0,
                        std::uint32_t pitch, std::uint32_t height) {
  OcrLine line;
  line.text = std::string(text);
  const std::size_t count = utf8_length(text);
  for (std::size_t i = 0; i < count; ++i) {
    line.char_xs.push_back(static_cast<float>(x0 + pitch * i) + static_cast<float>(pitch) / 2);
  }
  line.x0 = x0;
  line.y0 = y0;
  line.x1 = x0 + static_cast<std::uint32_t>(pitch * count);
  line.y1 = y0 + height;
  line.confidence = 0.99f;
  return line;
}

// The block drawn for character `i` of `line`: the middle of its cell, a quarter of the line
// height inside the line.
inline PixelBox glyph_block(const OcrLine& line, std::size_t i) {
  const std::uint32_t pitch = (line.x1 - line.x0) / static_cast<std::uint32_t>(line.char_xs.size());
  const std::uint32_t inset = (line.y1 - line.y0) / 4;
  const std::uint32_t left = line.x0 + pitch * static_cast<std::uint32_t>(i);
  return {left + pitch / 5, line.y0 + inset, left + pitch - pitch / 5, line.y1 - inset};
}

inline Document recognised_document(FileKind kind, const std::vector<RecognisedPage>& pages) {
  Document doc;
  doc.kind = kind;
  doc.ocr = std::make_unique<OcrLayout>();
  for (std::size_t p = 0; p < pages.size(); ++p) {
    OcrPage page;
    page.image = blank_page(pages[p].width, pages[p].height, grey(kPaper));
    page.lines = pages[p].lines;
    for (const OcrLine& line : page.lines) {
      for (std::size_t i = 0; i < line.char_xs.size(); ++i) {
        fill_box(page.image, glyph_block(line, i), kGlyph);
      }
    }
    const AssembledText text = assemble_ocr_text(page.lines);
    doc.text += text.text;
    for (const auto& entry : text.map) {
      doc.ocr->char_map.push_back(entry ? std::optional<OcrCharRef>({p, entry->line, entry->index})
                                        : std::nullopt);
    }
    doc.ocr->pages.push_back(std::move(page));
  }
  return doc;
}

// The character index of the first occurrence of `needle` in `text` (both UTF-8); the test fails
// when there is none.
inline std::uint64_t char_index(const std::string& text, std::string_view needle) {
  const std::size_t at = text.find(needle);
  EXPECT_NE(at, std::string::npos) << needle << " in " << text;
  return utf8_length(std::string_view(text).substr(0, at == std::string::npos ? 0 : at));
}

}  // namespace kovra::testing_support
