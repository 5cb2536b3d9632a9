/*
 * Reads spans from JSON and writes detected spans back with more detail. Reading fills a span from
 * four fields; writing adds the label and the covered text, which are worked out from the span and
 * a text index.
 */
#include "kovra/wire_forms.h"

#include <array>

#include "kovra/json_record.h"
#include "kovra/kind_json.h"
#include "kovra/text.h"

namespace kovra {
namespace {

// `index` must belong to the text the span's offsets were measured in, or "text" shows the wrong
// passage.
OrderedJson detected_span(const Span& span, const TextIndex& index) {
  OrderedJson out = OrderedJson::object();
  out["start"] = span.start;
  out["end"] = span.end;
  out["kind"] = kind_name(span.kind);
  out["label"] = kind_label(span.kind);
  out["source"] = source_name(span.source);
  out["text"] = text_slice(index, span.start, span.end);
  return out;
}

}  // namespace

Result<Span> span_from_json(const Json& value) {
  Span span;
  const std::array<RecordFieldReader, 4> fields{{
      field_into("start", true, span.start, position_from_json),
      field_into("end", true, span.end, position_from_json),
      field_into("kind", true, span.kind, kind_from_json),
      field_into("source", true, span.source, source_from_json),
  }};
  Result<void> read = read_record(value, {}, "Span", fields);
  // An error is returned alone, so a partly filled span never reaches the caller.
  if (!read) return std::unexpected(read.error());
  return span;
}

Result<std::vector<Span>> spans_from_json(const Json& value) {
  return read_list<Span>(
      value, {}, [](const Json& element, const JsonPlace&) { return span_from_json(element); });
}

OrderedJson detected_span_json(const Span& span, std::string_view text) {
  return detected_span(span, index_text(text));
}

OrderedJson detected_spans_json(std::span<const Span> spans, std::string_view text) {
  // One index serves the whole list; calling detected_span_json in a loop would build it again for
  // every span.
  const TextIndex index = index_text(text);
  OrderedJson out = OrderedJson::array();
  for (const Span& span : spans) out.push_back(detected_span(span, index));
  return out;
}

}  // namespace kovra
