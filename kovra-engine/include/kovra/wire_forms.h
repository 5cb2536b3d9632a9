// kovra/wire_forms.h: the wire forms of spans, how a span crosses the command boundary as JSON,
// read by the rules of the record reader (kovra/json_record.h), and the answer of `detect`.
//
//   Result<std::vector<Span>> spans = spans_from_json(args["spans"]);  // [[0,2,"Person","Ner"]]
//   std::string answer = write_compact(detected_spans_json(found, text));
//   // [{"start":0,"end":2,"kind":"Person","label":"人名","source":"Ner","text":"张三"}]
//
// Stateless; safe to use from any thread.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "kovra/error.h"
#include "kovra/json_record.h"
#include "kovra/kinds.h"

namespace kovra {

// A `Span`: an object with `start`, `end`, `kind`, `source` (all required, other members ignored)
// or an array of exactly those four values. `start` and `end` are not compared with each other or
// with any text.
Result<Span> span_from_json(const Json& value);

// A list of spans: a JSON array read element by element; the first refused element fails the
// whole list. An empty array is an empty list.
Result<std::vector<Span>> spans_from_json(const Json& value);

// The element of the answer of `detect` for an engine span of `text`: {"start", "end", "kind",
// "label", "source", "text"} in this order, `text` being the characters [start, end) of `text`.
// The span must lie inside the text (the engine only answers such spans).
OrderedJson detected_span_json(const Span& span, std::string_view text);

// The answer of `detect`: one `detected_span_json` per span, in the given order.
OrderedJson detected_spans_json(std::span<const Span> spans, std::string_view text);

}  // namespace kovra
