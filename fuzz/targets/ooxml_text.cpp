// Fuzzes the Open XML reader's Word and PowerPoint rules: the input is the XML of one part, packed
// (stored, so that the fuzzer's bytes reach the reader unchanged) as word/document.xml and as
// ppt/slides/slide1.xml of two packages, each beside a second part made of the same bytes
// (word/footer1.xml, ppt/notesSlides/notesSlide1.xml). Every answer passes
// `expect_document_consistent`, or is an error with a message (a part that is not UTF-8).
#include <string>

#include "../../kovra-engine/tests/support/zip_bytes.h"
#include "document_checks.h"
#include "fuzz_target.h"
#include "kovra/document_loading.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kovra;
  using namespace kovra::fuzz;
  using testing_support::ZipMethod;
  const std::string xml(input_text(data, size));
  const struct {
    FileKind kind;
    const char* main_part;
    const char* other_part;
  } packages[] = {
      {FileKind::Word, "word/document.xml", "word/footer1.xml"},
      {FileKind::PowerPoint, "ppt/slides/slide1.xml", "ppt/notesSlides/notesSlide1.xml"},
  };
  for (const auto& p : packages) {
    const std::string package = testing_support::zip_bytes(
        {{p.main_part, xml, ZipMethod::Stored}, {p.other_part, xml, ZipMethod::Stored}});
    const Result<Document> doc = read_office(p.kind, "", package);
    if (!doc) {
      fuzz_expect(!doc.error().message.empty(), "a failure has a message");
      continue;
    }
    expect_document_consistent(*doc);
    fuzz_expect(doc->parts.size() == 2, "both text parts are read");
  }
  return 0;
}
