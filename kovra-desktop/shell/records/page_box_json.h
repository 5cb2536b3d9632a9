// The JSON forms of places on pages, as the page view sends and receives them:
//
//   PageBox         span_boxes, export_redacted's `manual`   [page, [x0, y0, x1, y1]]
//   AutoBox         auto_boxes                                [label, [x0, y0, x1, y1]]
//   character range span_boxes's `ranges`                     [start, end]
//
// The four numbers of a rectangle are 32-bit floats, fractions of the page's width (x) and
// height (y) from the top-left corner, written in their shortest form. Reading follows the
// record reader's rules and texts (kovra/json_record.h): a pair must be an array of exactly two
// elements, a rectangle one of exactly four numbers.
//
// Plain values; stateless functions, safe from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "kovra/error.h"
#include "kovra/json_record.h"
#include "kovra/page_views.h"

namespace kovra {

// A range of characters of the document text, end exclusive.
struct CharRange {
  std::uint64_t start = 0;
  std::uint64_t end = 0;

  friend bool operator==(const CharRange&, const CharRange&) = default;
};

// [x0, y0, x1, y1] as four floats.
OrderedJson rect_json(const std::array<float, 4>& rect);
// [page, [x0, y0, x1, y1]].
OrderedJson page_box_json(const PageBox& box);
// One list of `page_box_json` per entry, in order: the answer of `span_boxes`.
OrderedJson page_box_lists_json(std::span<const std::vector<PageBox>> lists);
// [label, [x0, y0, x1, y1]].
OrderedJson labelled_box_json(std::string_view label, const std::array<float, 4>& rect);

// A list of `PageBox` pairs; the first refused element fails the whole list.
Result<std::vector<PageBox>> page_boxes_from_json(const Json& value);
// A list of [start, end] pairs of unsigned 64-bit integers; start and end are not compared.
Result<std::vector<CharRange>> char_ranges_from_json(const Json& value);
// A non-negative integer of at most 32 bits ("expected u32").
Result<std::uint32_t> u32_from_json(const Json& value);

}  // namespace kovra
