// Fuzzes the record reader and the enumeration readers on any JSON value: texts, booleans,
// positions, the enumerations, lists of kinds and texts, and a record with a list and defaulted
// fields read in both its object and its array form, each applied to the parsed value and to its
// members or elements, with the document so that repeated keys count. A refused value is a format
// error with a text.
#include <string>
#include <vector>

#include "fuzz_target.h"
#include "kovra/json_record.h"
#include "kovra/kind_json.h"

namespace kovra::fuzz {
namespace {

template <class T>
void expect_clean_refusal(const Result<T>& result) {
  if (result) return;
  fuzz_expect(result.error().kind == ErrorKind::Format, "a refused value is a format error");
  fuzz_expect(!result.error().message.empty(), "a refused value says why");
}

// A record of each field form: a required text, a defaulted enumeration, a defaulted list of
// kinds read with its place, and a defaulted position.
struct SampleRecord {
  std::string name;
  Style style = Style::Placeholder;
  std::vector<Kind> kinds;
  std::uint64_t count = 0;
};

Result<SampleRecord> sample_record_from_json(const Json& value, const JsonPlace& place) {
  SampleRecord record;
  const RecordFieldReader fields[] = {
      field_into("name", true, record.name, text_from_json),
      field_into("style", false, record.style, style_from_json),
      field_into("kinds", false, record.kinds,
                 [](const Json& v, const JsonPlace& p) { return kinds_from_json(v, p); }),
      field_into("count", false, record.count, position_from_json),
  };
  Result<void> read = read_record(value, place, "SampleRecord", fields);
  if (!read) return std::unexpected(std::move(read.error()));
  return record;
}

void read_every_form(const Json& value, const JsonPlace& place) {
  (void)unexpected_text(value);
  expect_clean_refusal(text_from_json(value));
  expect_clean_refusal(bool_from_json(value));
  expect_clean_refusal(position_from_json(value));
  expect_clean_refusal(kind_from_json(value));
  expect_clean_refusal(source_from_json(value));
  expect_clean_refusal(style_from_json(value));
  expect_clean_refusal(kinds_from_json(value, place));
  expect_clean_refusal(texts_from_json(value));
  expect_clean_refusal(sample_record_from_json(value, place));
  expect_clean_refusal(read_list<SampleRecord>(value, place, sample_record_from_json));
}

}  // namespace
}  // namespace kovra::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kovra;
  using namespace kovra::fuzz;
  const Result<JsonDocument> doc = parse_json(input_text(data, size));
  if (!doc) return 0;
  const JsonPlace root{&*doc, ""};
  read_every_form(doc->value, root);
  if (doc->value.is_object()) {
    for (const auto& [key, member] : doc->value.items()) read_every_form(member, root.member(key));
  } else if (doc->value.is_array()) {
    for (std::size_t i = 0; i < doc->value.size(); ++i) {
      read_every_form(doc->value[i], root.element(i));
    }
  }
  return 0;
}
