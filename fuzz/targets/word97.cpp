// Fuzzes the Word 97-2003 reader: the input's first two bytes (little-endian) give the length of
// the document stream that follows them, and the rest is the table stream; both are packed into a
// well-formed compound file (as WordDocument, 0Table and 1Table) and read by `read_office` as a
// .doc. Every answer is a document that passes `expect_document_consistent`, or an error with a
// message; the converted text never outgrows what the streams could hold.
#include <string>

#include "../../kovra-engine/tests/support/compound_bytes.h"
#include "document_checks.h"
#include "fuzz_target.h"
#include "kovra/document_loading.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kovra;
  using namespace kovra::fuzz;
  const std::string_view input = input_text(data, size);
  if (input.size() < 2) return 0;
  const std::size_t word_length =
      static_cast<unsigned char>(input[0]) | static_cast<std::size_t>(input[1]) << 8;
  const std::string_view rest = input.substr(2);
  const std::string word(rest.substr(0, word_length));
  const std::string table(rest.substr(std::min(word_length, rest.size())));
  const std::string file =
      testing_support::compound_bytes(
          {.streams = {{"WordDocument", word}, {"0Table", table}, {"1Table", table}}})
          .bytes;
  const Result<Document> doc = read_office(FileKind::Word, "doc", file);
  if (!doc) {
    fuzz_expect(!doc.error().message.empty(), "a failure has a message");
    return 0;
  }
  fuzz_expect(doc->converted_from == "doc", "a converted document names its source");
  // Each character of the text comes from at most four bytes of the document stream, plus the
  // reader's slack for repeated pieces, plus the line feeds the package reader adds.
  fuzz_expect(utf8_length(doc->text) <= 2 * (word.size() + (std::size_t{1} << 20)) + 16,
              "the text is bounded by the document stream");
  expect_document_consistent(*doc);
  return 0;
}
