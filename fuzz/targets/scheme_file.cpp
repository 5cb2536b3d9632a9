// Fuzzes the scheme file (.kvscheme) as importing it goes: `parse_scheme_file` on any bytes. A
// refused file gets the one message for all; an accepted scheme is written as a file that reads
// back to the same scheme, and the file name offered for it holds no path separator or control
// character.
#include "records/scheme_file.h"

#include <string>

#include "fuzz_target.h"
#include "records/messages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kovra;
  using namespace kovra::fuzz;
  const Result<MyScheme> scheme = parse_scheme_file(input_text(data, size));
  if (!scheme) {
    fuzz_expect(scheme.error().kind == ErrorKind::Format, "a refused scheme is a format error");
    fuzz_expect(scheme.error().message == messages::kSchemeNotOurs,
                "a refused scheme gets one message");
    return 0;
  }
  const Result<MyScheme> back = parse_scheme_file(scheme_file_text(*scheme));
  fuzz_expect(back.has_value() && *back == *scheme, "the written scheme reads back the same");

  const std::string name = scheme_file_name(*scheme);
  fuzz_expect(name.ends_with(kSchemeFileExtension), "the offered name ends with the extension");
  for (const char ch : name) {
    fuzz_expect(ch != '/' && ch != '\\' && static_cast<unsigned char>(ch) >= 0x20,
                "the offered name holds no separator or control character");
  }
  return 0;
}
