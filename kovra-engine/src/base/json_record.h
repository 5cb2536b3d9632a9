// The JSON record layer: how the system's records travel as JSON, on the command boundary and in
// its files. It sits on nlohmann-json and adds what the record forms need:
//
//   - `parse_json` reads one complete JSON text and notes every member whose key was repeated in
//     its object, so that a record reader can reject a field given twice while the parsed value
//     keeps the last one;
//   - `RecordFields` finds the fields of one record given as a JSON object (keys in any order,
//     unknown keys skipped) or as a JSON array of its values in field order;
//   - `read_string`, `read_kind`, `read_source`, `read_style` read single values, enumerations by
//     variant name;
//   - `write_compact` and `write_indented` write the two layouts of the system.
//
// Objects of `Json` keep their members in ascending byte order of the keys (the order of a
// generic value); `OrderedJson` keeps them in insertion order (the fixed order of a record).
// Every failure is an `Error` of kind `Format` whose message says what was wrong. Stateless;
// safe to use from any thread.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "text/kind.h"

namespace kovra {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// A parsed JSON text. Where one object held the same key twice, `value` keeps the last value and
// `repeated` holds the member's JSON pointer (such as "/entries" or "/a/0/b").
struct JsonDocument {
  Json value;
  std::set<std::string> repeated;

  // True when the member `key` of the object at `object_pointer` ("" for the root) was repeated.
  bool is_repeated(std::string_view object_pointer, std::string_view key) const;
};

// Parses one complete JSON text (RFC 8259). Only JSON white space (space, tab, line feed,
// carriage return) may stand around the value; a byte-order mark, comments and trailing text are
// refused. Fails with a `Format` error carrying the parser's description.
Result<JsonDocument> parse_json(std::string_view text);

// The JSON pointer of member `key` of the object at `object_pointer` (escapes "~" and "/").
std::string member_pointer(std::string_view object_pointer, std::string_view key);
// The JSON pointer of element `index` of the array at `array_pointer`.
std::string element_pointer(std::string_view array_pointer, std::size_t index);

// One field of a record: its key and whether reading fails without it (otherwise the caller
// applies the field's default).
struct FieldSpec {
  std::string_view name;
  bool required = true;
};

// The located fields of one record. The record may be:
//   - a JSON object: keys compared exactly, in any order; keys the record does not name are
//     skipped with their values; a field whose key was repeated in the text fails (when the
//     document is known); a missing required field fails;
//   - a JSON array of its values in field order: missing trailing fields that are not required
//     take their defaults; too few or too many elements fail with an invalid-length error
//     ("invalid length 4, expected struct Mapping with 3 elements");
//   - anything else fails ("invalid type: string, expected struct Mapping").
// Holds pointers into the value it was located in, which must outlive it.
class RecordFields {
 public:
  // `record` names the record in errors; `doc` and `pointer` (the value's JSON pointer in `doc`)
  // let repeated keys be found; without a document repeated keys are not detectable (the last
  // value counts, as for a value parsed elsewhere).
  static Result<RecordFields> locate(const Json& value, std::string_view record,
                                     std::span<const FieldSpec> fields,
                                     const JsonDocument* doc = nullptr,
                                     std::string_view pointer = "");

  // The value of field `i` (in the order of the specs), or nullptr when it is absent.
  const Json* get(std::size_t i) const { return values_[i]; }
  // The JSON pointer of field `i`, for reading a nested record from the same document.
  const std::string& pointer(std::size_t i) const { return pointers_[i]; }

 private:
  std::vector<const Json*> values_;
  std::vector<std::string> pointers_;
};

// The name of a JSON value's type as errors give it: "null", "boolean", "string", "number",
// "array", "object".
std::string_view json_type_name(const Json& value);

// A JSON string's text; any other type fails ("invalid type: null, expected a string").
Result<std::string> read_string(const Json& value);

// Reads an enumeration variant given as a string holding its name exactly, or as an object with
// exactly one key, the name, whose value is null. Answers the variant's position in `names`.
// Fails for an unknown name ("unknown variant `stars`, expected one of `Placeholder`, `Partial`,
// `Stars`"), for another shape and for another type (naming `type_name`, such as "enum Style").
Result<std::size_t> read_variant(const Json& value, std::string_view type_name,
                                 std::span<const std::string_view> names);

// `read_variant` with the variant names of the kind table (`kind_name` and friends).
Result<Kind> read_kind(const Json& value);
Result<Source> read_source(const Json& value);
Result<Style> read_style(const Json& value);

// Writes a value with no white space between tokens. Strings escape only the quotation mark, the
// backslash and U+0000..U+001F (\b \t \n \f \r, the rest as \u00xx); every other character is
// written as its UTF-8 bytes. Ill-formed UTF-8 in a string is written as U+FFFD.
std::string write_compact(const Json& value);
std::string write_compact(const OrderedJson& value);

// Writes a value in the indented layout: each member or element on its own line, indented by two
// spaces per level, "key": value; empty arrays and objects as [] and {}; no final line feed.
std::string write_indented(const Json& value);
std::string write_indented(const OrderedJson& value);

}  // namespace kovra
