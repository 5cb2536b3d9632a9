/*
 * Reads kinds, sources and styles from JSON by giving `variant_from_json` the number of variants
 * and a function naming each one, then casting the index it answers back to the enumeration.
 */
#include "kovra/kind_json.h"

#include <cstddef>
#include <string_view>

namespace kovra {
namespace {

// Reads an enumeration whose variants are numbered 0 to N - 1 in the order of `name`.
template <class E, std::size_t N>
Result<E> enum_from_json(const Json& value, std::string_view (*name)(E)) {
  Result<std::size_t> index =
      variant_from_json(value, N, [name](std::size_t i) { return name(static_cast<E>(i)); });
  if (!index) return std::unexpected(std::move(index.error()));
  return static_cast<E>(*index);
}

}  // namespace

Result<Kind> kind_from_json(const Json& value) {
  return enum_from_json<Kind, kKindCount>(value, kind_name);
}

Result<Source> source_from_json(const Json& value) {
  // The count must match the name table behind `source_name`, which indexes without a bounds
  // check; a new source changes both.
  return enum_from_json<Source, 5>(value, source_name);
}

Result<Style> style_from_json(const Json& value) {
  // Likewise tied to the three names behind `style_name`.
  return enum_from_json<Style, 3>(value, style_name);
}

Result<std::vector<Kind>> kinds_from_json(const Json& value, const JsonPlace& place) {
  return read_list<Kind>(
      value, place, [](const Json& element, const JsonPlace&) { return kind_from_json(element); });
}

}  // namespace kovra
