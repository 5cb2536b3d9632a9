// kovra/kind_json.h: the JSON forms of the engine's enumerations (`Kind`, `Source`, `Style`),
// read by the rules of the record reader (kovra/json_record.h): a string holding a variant name
// exactly, or an object with that name as its only key and null as its value. Written forms are
// the variant names of kovra/kinds.h (`kind_name`, `source_name`, `style_name`).
//
//   Result<Kind> kind = kind_from_json(Json("Person"));       // Kind::Person
//   Result<Kind> odd = kind_from_json(Json("person"));        // unknown variant `person`, …
//
// Stateless; safe to use from any thread.
#pragma once

#include <vector>

#include "kovra/error.h"
#include "kovra/json_record.h"
#include "kovra/kinds.h"

namespace kovra {

// The enumerations by variant name. An unknown name fails with "unknown variant `x`, expected one
// of `A`, `B`, …" listing every name in table order; an object without exactly one member fails
// with "invalid value: map, expected map with a single key"; a member value other than null with
// "invalid type: …, expected unit"; any other type with "invalid type: …, expected string or map".
Result<Kind> kind_from_json(const Json& value);
Result<Source> source_from_json(const Json& value);
Result<Style> style_from_json(const Json& value);

// A list of kinds: a JSON array read element by element; the first refused element fails the
// whole list. An empty array is an empty list.
Result<std::vector<Kind>> kinds_from_json(const Json& value, const JsonPlace& place = {});

}  // namespace kovra
