/*
 * Converts rectangles and page boxes to JSON arrays, and reads page boxes, character ranges and
 * 32-bit integers back. A list is read through read_list, which hands its elements to a pair
 * reader; that reader checks the array's shape before it indexes into it, then reads the parts
 * from left to right. The first failure is moved up to the caller unchanged, so a result holds
 * either complete values or one error.
 */
#include "records/page_box_json.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace kovra {
namespace {

// Errors about a value or a length are built here with kind Format; a wrong JSON type goes through
// invalid_type_error instead.
Error format_error(std::string message) {
  return make_error(ErrorKind::Format, std::move(message));
}

// An array of exactly `size` elements, else the reader's invalid type or invalid length.
Result<void> expect_array(const Json& value, std::size_t size, std::string_view what) {
  if (!value.is_array()) return std::unexpected(invalid_type_error(value, what));
  if (value.size() != size) {
    // A pair given as three elements yields "invalid length 3, expected a tuple of size 2".
    return std::unexpected(format_error("invalid length " + std::to_string(value.size()) +
                                        ", expected " + std::string(what)));
  }
  return {};
}

// A finite number that fits a 32-bit float.
Result<float> f32_from_json(const Json& value) {
  if (!value.is_number()) return std::unexpected(invalid_type_error(value, "f32"));
  const double number = value.get<double>();
  // The test runs on the double, before narrowing, because converting a double outside float's
  // range is undefined in C++. 1e39 is refused, since the largest float is about 3.4e38, while 0.1
  // passes and is rounded to a nearby float.
  if (!std::isfinite(number) || std::abs(number) > std::numeric_limits<float>::max()) {
    return std::unexpected(
        format_error("invalid value: " + unexpected_text(value) + ", expected f32"));
  }
  return static_cast<float>(number);
}

// Only shape and number range are checked: corners may come in either order, and coordinates
// outside 0 to 1 pass.
Result<std::array<float, 4>> rect_from_json(const Json& value) {
  if (Result<void> shape = expect_array(value, 4, "an array of length 4"); !shape) {
    return std::unexpected(std::move(shape.error()));
  }
  std::array<float, 4> rect{};
  for (std::size_t i = 0; i < rect.size(); ++i) {
    Result<float> number = f32_from_json(value[i]);
    if (!number) return std::unexpected(std::move(number.error()));
    rect[i] = *number;
  }
  return rect;
}

// The place is unnamed because nothing here uses it; the parameter is there so that the function
// fits read_list.
Result<PageBox> page_box_from_json(const Json& value, const JsonPlace&) {
  if (Result<void> shape = expect_array(value, 2, "a tuple of size 2"); !shape) {
    return std::unexpected(std::move(shape.error()));
  }
  // The page is read first, so if both parts are bad the error is about the page.
  Result<std::uint64_t> page = position_from_json(value[0]);
  if (!page) return std::unexpected(std::move(page.error()));
  Result<std::array<float, 4>> rect = rect_from_json(value[1]);
  if (!rect) return std::unexpected(std::move(rect.error()));
  return PageBox{*page, *rect};
}

Result<CharRange> char_range_from_json(const Json& value, const JsonPlace&) {
  if (Result<void> shape = expect_array(value, 2, "a tuple of size 2"); !shape) {
    return std::unexpected(std::move(shape.error()));
  }
  Result<std::uint64_t> start = position_from_json(value[0]);
  if (!start) return std::unexpected(std::move(start.error()));
  Result<std::uint64_t> end = position_from_json(value[1]);
  if (!end) return std::unexpected(std::move(end.error()));
  return CharRange{*start, *end};
}

}  // namespace

OrderedJson rect_json(const std::array<float, 4>& rect) {
  OrderedJson out = OrderedJson::array();
  // Widened to a double, 0.1f would be 0.10000000149011612, hence float32_json for each number.
  for (float v : rect) out.push_back(float32_json(v));
  return out;
}

OrderedJson page_box_json(const PageBox& box) {
  return OrderedJson::array({box.page, rect_json(box.rect)});
}

OrderedJson page_box_lists_json(std::span<const std::vector<PageBox>> lists) {
  OrderedJson out = OrderedJson::array();
  for (const std::vector<PageBox>& boxes : lists) {
    // A list without boxes still adds an empty array, so entry i of the answer belongs to list i.
    OrderedJson inner = OrderedJson::array();
    for (const PageBox& box : boxes) inner.push_back(page_box_json(box));
    out.push_back(std::move(inner));
  }
  return out;
}

OrderedJson labelled_box_json(std::string_view label, const std::array<float, 4>& rect) {
  return OrderedJson::array({std::string(label), rect_json(rect)});
}

Result<std::vector<PageBox>> page_boxes_from_json(const Json& value) {
  return read_list<PageBox>(value, JsonPlace{}, page_box_from_json);
}

Result<std::vector<CharRange>> char_ranges_from_json(const Json& value) {
  return read_list<CharRange>(value, JsonPlace{}, char_range_from_json);
}

Result<std::uint32_t> u32_from_json(const Json& value) {
  // A number with a fraction part in its text, such as 3.0, is stored as a float and fails here as
  // a wrong type.
  if (!value.is_number_integer()) return std::unexpected(invalid_type_error(value, "u32"));
  // Signed and unsigned storage are tested apart, because -1 read as unsigned would wrap to a huge
  // number. 4294967295 fits, 4294967296 does not.
  const bool fits = value.is_number_unsigned() ? value.get<std::uint64_t>() <= 0xFFFF'FFFFu
                                               : value.get<std::int64_t>() >= 0 &&
                                                     value.get<std::int64_t>() <= 0xFFFF'FFFF;
  if (!fits) {
    return std::unexpected(
        format_error("invalid value: " + unexpected_text(value) + ", expected u32"));
  }
  // The value now lies between 0 and 0xFFFFFFFF, so neither conversion changes it.
  return static_cast<std::uint32_t>(value.get<std::uint64_t>());
}

}  // namespace kovra
