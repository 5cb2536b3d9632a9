// Fuzzes the settings file (settings.json) as start-up reads it: `parse_settings` on any bytes,
// the kind migration on an accepted record, and the same value read as the argument of
// `save_settings` (repeated keys keep the last value there). A refused text is a format error
// with a text; an accepted record is written as a file that reads back to the same record.
#include "fuzz_target.h"
#include "kovra/engine.h"
#include "records/settings_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kovra;
  using namespace kovra::fuzz;
  const std::string_view text = input_text(data, size);
  Result<Settings> settings = parse_settings(text);
  if (const Result<JsonDocument> doc = parse_json(text)) {
    const Result<Settings> argument = settings_from_json(doc->value);
    fuzz_expect(argument || argument.error().kind == ErrorKind::Format,
                "a refused argument is a format error");
  }
  if (!settings) {
    fuzz_expect(settings.error().kind == ErrorKind::Format, "a refused file is a format error");
    fuzz_expect(!settings.error().message.empty(), "a refused file says why");
    return 0;
  }
  (void)adopt_new_kinds(settings->disabled_kinds, settings->known_kinds);
  const Result<Settings> back = parse_settings(settings_file_text(*settings));
  fuzz_expect(back.has_value() && *back == *settings, "the written settings read back the same");
  return 0;
}
