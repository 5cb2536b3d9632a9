// Fuzzes the JSON reader under every file and command argument: `parse_json` on any bytes, then
// the two writers on what it accepted. What either writer writes reads back, and writing it again
// gives the same text (a number beyond a double is written as null once and then stays null).
#include "kovra/json_record.h"

#include <string>

#include "fuzz_target.h"

namespace kovra::fuzz {
namespace {

// The deepest nesting of arrays and objects in `value` (0 for a scalar), found without recursion.
std::size_t nesting_depth(const Json& value) {
  std::size_t deepest = 0;
  std::vector<std::pair<const Json*, std::size_t>> pending{{&value, 1}};
  while (!pending.empty()) {
    const auto [json, level] = pending.back();
    pending.pop_back();
    if (!json->is_structured()) continue;
    deepest = std::max(deepest, level);
    for (const Json& child : *json) pending.emplace_back(&child, level + 1);
  }
  return deepest;
}

void expect_rewrites_the_same(const std::string& written, std::string (*write)(const Json&)) {
  const Result<JsonDocument> again = parse_json(written);
  fuzz_expect(again.has_value(), "a written value reads back");
  fuzz_expect(again->repeated.empty(), "a written value repeats no key");
  fuzz_expect(write(again->value) == written, "a value read back is written the same");
}

}  // namespace
}  // namespace kovra::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kovra;
  using namespace kovra::fuzz;
  const Result<JsonDocument> doc = parse_json(input_text(data, size));
  if (!doc) {
    fuzz_expect(doc.error().kind == ErrorKind::Format, "a refused text is a format error");
    fuzz_expect(!doc.error().message.empty(), "a refused text says why");
    return 0;
  }
  fuzz_expect(nesting_depth(doc->value) <= kMaxJsonDepth, "an accepted value is within the cap");
  if (doc->value.is_object()) {
    for (const auto& [key, member] : doc->value.items()) (void)doc->is_repeated("", key);
  }
  const auto compact = [](const Json& value) { return write_compact(value); };
  const auto indented = [](const Json& value) { return write_indented(value); };
  expect_rewrites_the_same(compact(doc->value), compact);
  expect_rewrites_the_same(indented(doc->value), indented);
  return 0;
}
