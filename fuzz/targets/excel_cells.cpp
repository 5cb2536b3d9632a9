// Fuzzes the Excel cell and shared-string reader: the input is a worksheet's XML, optionally
// followed by a NUL byte and the XML of the shared-string part, packed (stored) as
// xl/worksheets/sheet1.xml and xl/sharedStrings.xml of a workbook. Every answer passes
// `expect_document_consistent`, or is an error with a message; a shared-string cell names an
// item of the table.
#include <string>
#include <vector>

#include "../../kovra-engine/tests/support/zip_bytes.h"
#include "document_checks.h"
#include "fuzz_target.h"
#include "kovra/document_loading.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kovra;
  using namespace kovra::fuzz;
  using testing_support::ZipMethod;
  const InputParts parts = split_at_nul(input_text(data, size));
  std::vector<testing_support::ZipContent> entries = {
      {"xl/worksheets/sheet1.xml", std::string(parts.first), ZipMethod::Stored}};
  if (parts.has_rest) {
    entries.push_back({"xl/sharedStrings.xml", std::string(parts.rest), ZipMethod::Stored});
  }
  const Result<Document> doc =
      read_office(FileKind::Excel, "xlsx", testing_support::zip_bytes(entries));
  if (!doc) {
    fuzz_expect(!doc.error().message.empty(), "a failure has a message");
    return 0;
  }
  expect_document_consistent(*doc);
  for (const Segment& s : doc->segments) {
    fuzz_expect(s.cell.has_value(), "every segment of a workbook is a cell");
    if (s.cell->shared_index) {
      fuzz_expect(*s.cell->shared_index < doc->shared_string_ranges.size(),
                  "a shared-string cell names an item of the table");
    }
  }
  return 0;
}
