// Fuzzes the span forms of the command boundary on any JSON value: a span and a list of spans
// read from the parsed value and from each of its elements. A refused value is a format error
// with a text; accepted spans that lie inside a sample text are written back in the answer form
// of `detect`, which is UTF-8.
#include "kovra/wire_forms.h"

#include <string>
#include <vector>

#include "fuzz_target.h"
#include "kovra/json_record.h"
#include "kovra/text.h"

namespace kovra::fuzz {
namespace {

// The text the accepted spans are written against.
constexpr std::string_view kSampleText = "张三的电话是13812345678，住在北京市。";

template <class T>
void expect_clean_refusal(const Result<T>& result) {
  if (result) return;
  fuzz_expect(result.error().kind == ErrorKind::Format, "a refused value is a format error");
  fuzz_expect(!result.error().message.empty(), "a refused value says why");
}

void read_spans(const Json& value) {
  expect_clean_refusal(span_from_json(value));
  const Result<std::vector<Span>> spans = spans_from_json(value);
  expect_clean_refusal(spans);
  if (!spans) return;
  static const std::size_t sample_chars = utf8_length(kSampleText);
  std::vector<Span> inside;
  for (const Span& span : *spans) {
    if (span.start <= span.end && span.end <= sample_chars) inside.push_back(span);
  }
  const std::string written = write_compact(detected_spans_json(inside, kSampleText));
  fuzz_expect(utf8_valid(written), "the answer of detect is UTF-8");
}

}  // namespace
}  // namespace kovra::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kovra;
  using namespace kovra::fuzz;
  const Result<JsonDocument> doc = parse_json(input_text(data, size));
  if (!doc) return 0;
  read_spans(doc->value);
  if (doc->value.is_array()) {
    for (const Json& element : doc->value) read_spans(element);
  }
  return 0;
}
