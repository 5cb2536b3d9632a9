// kovra/json_record.h: the JSON record layer, how the system's records travel as JSON on the
// command boundary and in its files (settings, schemes, mapping tables, the error queue). It sits
// on nlohmann-json and adds what the record forms need.
//
// Parsing and writing:
//   - `parse_json` reads one complete JSON text of bounded nesting and notes every member whose
//     key was repeated in its object, so that a record reader can reject a field given twice
//     while the parsed value keeps the last one;
//   - `member_pointer` and `element_pointer` name a value inside a parsed document;
//   - `write_compact` (answers, events) and `write_indented` (settings and scheme files) write the
//     two layouts of the system. Objects of `Json` keep their members in ascending byte order of
//     the keys (the order of a generic value); `OrderedJson` keeps them in insertion order (the
//     fixed order of a record), so records are built as `OrderedJson` with their keys in the
//     order of their tables.
//
// Reading records (`read_record`, `read_list` and the value readers): these are the only readers
// of records, texts and enumerations; the engine's file readers and the shell's commands share
// them, so one value is refused with one text everywhere. Reading works on a value that was
// parsed beforehand (a command's argument object, or a file's text parsed with `parse_json`):
//   - a record is a JSON object whose members are taken in ascending byte order of their keys;
//     unknown keys are skipped with their values; the first member whose value is refused decides
//     the error; only when every present member was accepted is the first missing required field
//     (in the record's field order) reported; a field whose key was repeated in the text fails when
//     the document is known (a value parsed elsewhere keeps the last of repeated keys); a file's
//     text is read from its parsed value too, so there as well the members are taken in byte
//     order of their keys, not in the order of the text;
//   - or a JSON array of its values in field order: elements are read in order, the first refused
//     one decides; an array that ends before a required field fails with an invalid length, one
//     with more elements than fields fails as well; trailing defaulted fields may be left out;
//   - an enumeration (`Kind`, `Source`, `Style`) is a string holding a variant name exactly, or
//     an object with that name as its only key and null as its value.
// The error texts follow one fixed pattern the page shows unchanged, for example
//   invalid type: string "1", expected usize
//   invalid value: integer `-1`, expected usize
//   unknown variant `person`, expected one of `Person`, `Phone`, …
//   invalid length 3, expected struct Span with 4 elements
//   missing field `start`
// Every failure is an `Error` of kind `Format` carrying such a text as its message; the caller
// puts the argument key and command name in front of it. The readers of the engine's own
// enumerations and spans build on these (kovra/kind_json.h, kovra/wire_forms.h).
//
// A record reader, for a record `struct Rule { std::string pattern; Kind kind; }`:
//
//   Result<Rule> rule_from_json(const Json& value, const JsonPlace& place) {
//     Rule rule;
//     const std::array<RecordFieldReader, 2> fields{{
//         field_into("pattern", true, rule.pattern, text_from_json),
//         field_into("kind", true, rule.kind, kind_from_json),
//     }};
//     Result<void> read = read_record(value, place, "Rule", fields);
//     if (!read) return std::unexpected(std::move(read.error()));
//     return rule;
//   }
//
//   Result<JsonDocument> doc = parse_json(file_text);  // a file: repeated keys are refused
//   Result<Rule> rule = doc ? rule_from_json(doc->value, JsonPlace{&*doc, ""})
//                           : std::unexpected(doc.error());
//
// Stateless; safe to use from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "kovra/error.h"

namespace kovra {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// The deepest nesting of arrays and objects `parse_json` accepts: the top-level value counts as
// one level. The system's records nest a few levels deep; the cap keeps a hostile text (a file of
// nothing but "[") from costing more than its own size.
inline constexpr std::size_t kMaxJsonDepth = 128;

// The members of a parsed text whose key stood twice in one object. Kept as a tree of the path
// components that lead to such objects, so that its size grows with the text's size and never
// with its depth. Filled only by `parse_json`.
class RepeatedKeys {
 public:
  // The node of the top-level value.
  static constexpr std::size_t kRoot = 0;

  // True when the member `key` of the object at `object_pointer` ("" for the root, "/a/0" for
  // element 0 of member "a") was given more than once.
  bool contains(std::string_view object_pointer, std::string_view key) const;
  bool empty() const { return keys_.empty(); }

  // The node of the value found under `component` (a key, or an array index in decimal) of the
  // value at node `parent`; made on first use.
  std::size_t child(std::size_t parent, std::string component);
  // Notes that the object at node `object` held `key` more than once.
  void add(std::size_t object, std::string key) { keys_.emplace(object, std::move(key)); }

 private:
  std::map<std::pair<std::size_t, std::string>, std::size_t> children_;
  std::set<std::pair<std::size_t, std::string>> keys_;
};

// A parsed JSON text. Where one object held the same key twice, `value` keeps the last value and
// `repeated` notes the member.
struct JsonDocument {
  Json value;
  RepeatedKeys repeated;

  // True when the member `key` of the object at `object_pointer` ("" for the root) was repeated.
  bool is_repeated(std::string_view object_pointer, std::string_view key) const {
    return repeated.contains(object_pointer, key);
  }
};

// Parses one complete JSON text (RFC 8259). Only JSON white space (space, tab, line feed,
// carriage return) may stand around the value; a byte-order mark, comments and trailing text are
// refused, and so is a text nested deeper than `kMaxJsonDepth`. Fails with a `Format` error
// carrying the parser's description, or "JSON 嵌套超过 128 层" (kovra/messages.h). Time and memory
// grow with the text's length only.
Result<JsonDocument> parse_json(std::string_view text);

// The JSON pointer of member `key` of the object at `object_pointer` (escapes "~" and "/").
std::string member_pointer(std::string_view object_pointer, std::string_view key);
// The JSON pointer of element `index` of the array at `array_pointer`.
std::string element_pointer(std::string_view array_pointer, std::size_t index);

// Writes a value with no white space between tokens. Strings escape only the quotation mark, the
// backslash and U+0000..U+001F (\b \t \n \f \r, the rest as \u00xx); every other character is
// written as its UTF-8 bytes. Ill-formed UTF-8 in a string is written as U+FFFD.
std::string write_compact(const Json& value);
std::string write_compact(const OrderedJson& value);

// Writes a value in the indented layout: each member or element on its own line, indented by two
// spaces per level, "key": value; empty arrays and objects as [] and {}; no final line feed.
std::string write_indented(const Json& value);
std::string write_indented(const OrderedJson& value);

// Reading records.

// Where a value being read sits: the parsed document it came from (null for a value parsed
// elsewhere, such as a command argument) and its JSON pointer in that document. Only used to find
// keys repeated in the text.
struct JsonPlace {
  const JsonDocument* doc = nullptr;
  std::string pointer;

  JsonPlace member(std::string_view key) const { return {doc, member_pointer(pointer, key)}; }
  JsonPlace element(std::size_t index) const { return {doc, element_pointer(pointer, index)}; }
};

// How the reader names a value it refuses: "null", "boolean `true`", "integer `5`",
// "floating point `1.0`", "string \"x\"", "sequence", "map".
std::string unexpected_text(const Json& value);

// "invalid type: <unexpected_text(value)>, expected <expected>" as a `Format` error.
Error invalid_type_error(const Json& value, std::string_view expected);

// A 64-bit float as the reader quotes it: the shortest decimal form that reads back as the same
// value, with ".0" added to a whole number ("1.0", "0.5", "1e20", "1.8446744073709552e19").
std::string float_text(double value);

// One field of a record for `read_record`: its key, whether the record is invalid without it, and
// the reader that stores the field's value (the caller set the record's defaults beforehand).
struct RecordFieldReader {
  std::string_view name;
  bool required = true;
  std::function<Result<void>(const Json& value, const JsonPlace& place)> read;
};

// A field whose reader `read` (taking the value, or the value and its place) answers a `Result<T>`
// that is stored into `target` when accepted.
template <class T, class Read>
RecordFieldReader field_into(std::string_view name, bool required, T& target, Read read) {
  return {name, required,
          [&target, read](const Json& value, const JsonPlace& place) -> Result<void> {
            auto result = [&] {
              if constexpr (std::is_invocable_v<Read, const Json&, const JsonPlace&>) {
                return read(value, place);
              } else {
                return read(value);
              }
            }();
            if (!result) return std::unexpected(std::move(result.error()));
            target = std::move(*result);
            return {};
          }};
}

// Reads the record `record` (named "struct <record>" in errors) from an object or an array by the
// rules above, calling each present field's reader.
Result<void> read_record(const Json& value, const JsonPlace& place, std::string_view record,
                         std::span<const RecordFieldReader> fields);

// Reads a list: the value must be an array ("expected a sequence"); elements are read in order by
// `read`, and the first refused one ends the reading with its error.
template <class T, class Read>
Result<std::vector<T>> read_list(const Json& value, const JsonPlace& place, Read read) {
  if (!value.is_array()) return std::unexpected(invalid_type_error(value, "a sequence"));
  std::vector<T> out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    Result<T> element = read(value[i], place.element(i));
    if (!element) return std::unexpected(std::move(element.error()));
    out.push_back(std::move(*element));
  }
  return out;
}

// A JSON string's text ("expected a string").
Result<std::string> text_from_json(const Json& value);
// A JSON boolean ("expected a boolean").
Result<bool> bool_from_json(const Json& value);
// A text position or count: a non-negative integer of at most 64 bits. A negative integer is an
// invalid value, a number with a fraction or exponent (1.0 included) and every other type an
// invalid type; each expects "usize".
Result<std::uint64_t> position_from_json(const Json& value);

// A list of texts: a JSON array read element by element; the first refused element fails the
// whole list. An empty array is an empty list.
Result<std::vector<std::string>> texts_from_json(const Json& value);

// Reads an enumeration of `count` variants named `name(0)` … `name(count - 1)` by the rules above
// and answers the index of the variant named.
Result<std::size_t> variant_from_json(const Json& value, std::size_t count,
                                      const std::function<std::string_view(std::size_t)>& name);

// A 32-bit float as a JSON number that is written in the float's shortest form (595 as 595.0,
// 0.1f as 0.1); a value that is not finite is null.
OrderedJson float32_json(float value);

}  // namespace kovra
