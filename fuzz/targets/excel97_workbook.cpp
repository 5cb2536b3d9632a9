// Fuzzes the Excel 97-2003 workbook reader: the input is the Workbook stream of a .xls file (its
// BIFF8 records), placed in a compound file and loaded as the application loads a .xls, through
// the reader, the package builder and the Open XML reader. Every answer passes
// `expect_document_consistent` and is a converted workbook, or is an error with a message.
#include <string>

#include "../../kovra-engine/tests/support/biff_bytes.h"
#include "document_checks.h"
#include "fuzz_target.h"
#include "kovra/document_loading.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kovra;
  using namespace kovra::fuzz;
  const std::string file = testing_support::xls_bytes(input_text(data, size));
  const Result<Document> doc = read_office(FileKind::Excel, "xls", file);
  if (!doc) {
    fuzz_expect(!doc.error().message.empty(), "a failure has a message");
    return 0;
  }
  fuzz_expect(doc->converted_from == "xls", "a workbook read from a compound file is converted");
  expect_document_consistent(*doc);
  return 0;
}
