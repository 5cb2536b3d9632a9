// Fuzzes the PowerPoint 97-2003 reader: the input is the "PowerPoint Document" stream, packed
// into a well-formed compound file beside a Current User stream that marks no password, and read
// by `read_office` as a .ppt. The record walk is bounded in depth and always advances. Every
// answer is a document that passes `expect_document_consistent`, or an error with a message.
#include <string>

#include "../../kovra-engine/tests/support/compound_bytes.h"
#include "document_checks.h"
#include "fuzz_target.h"
#include "kovra/document_loading.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kovra;
  using namespace kovra::fuzz;
  using testing_support::u32le;
  const std::string current_user = std::string("\x00\x00\xF6\x0F\x14\x00\x00\x00", 8) +
                                   u32le(0x14) + u32le(0xE391C05F) + std::string(12, '\0');
  const std::string file =
      testing_support::compound_bytes(
          {.streams = {{"PowerPoint Document", std::string(input_text(data, size))},
                       {"Current User", current_user}}})
          .bytes;
  const Result<Document> doc = read_office(FileKind::PowerPoint, "ppt", file);
  if (!doc) {
    fuzz_expect(!doc.error().message.empty(), "a failure has a message");
    return 0;
  }
  fuzz_expect(doc->converted_from == "ppt", "a converted document names its source");
  expect_document_consistent(*doc);
  return 0;
}
