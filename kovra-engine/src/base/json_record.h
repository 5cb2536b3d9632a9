// The JSON record layer: how the system's records travel as JSON, on the command boundary and in
// its files. It sits on nlohmann-json and adds what the record forms need:
//
//   - `parse_json` reads one complete JSON text of bounded nesting and notes every member whose
//     key was repeated in its object, so that a record reader can reject a field given twice
//     while the parsed value keeps the last one;
//   - `member_pointer` and `element_pointer` name a value inside a parsed document;
//   - `write_compact` and `write_indented` write the two layouts of the system.
// Records and single values (texts, kinds, sources, styles, spans) are read from a parsed value
// by the readers of base/record_reader.h, which give the system's exact error texts.
//
// Objects of `Json` keep their members in ascending byte order of the keys (the order of a
// generic value); `OrderedJson` keeps them in insertion order (the fixed order of a record).
// Every failure is an `Error` of kind `Format` whose message says what was wrong. Stateless;
// safe to use from any thread.
#pragma once

#include <cstddef>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "base/error.h"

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
// carrying the parser's description, or "JSON 嵌套超过 128 层" (base/messages.h). Time and memory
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

}  // namespace kovra
