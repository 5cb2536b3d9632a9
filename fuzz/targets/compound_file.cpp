// Fuzzes the compound file reader under the 97-2003 loaders: any bytes as the whole of a .doc and
// of a .ppt file, read by `read_office`. The container is opened within its bounds (DIFAT, FAT and
// chain walks) and the readers take the streams they find. Every answer is a document that passes
// `expect_document_consistent` and records the source's extension, or an error with a message.
#include <string>

#include "document_checks.h"
#include "fuzz_target.h"
#include "kovra/document_loading.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kovra;
  using namespace kovra::fuzz;
  const std::string_view bytes = input_text(data, size);
  const struct {
    FileKind kind;
    std::string_view extension;
  } kinds[] = {{FileKind::Word, "doc"}, {FileKind::PowerPoint, "ppt"}};
  for (const auto& k : kinds) {
    const Result<Document> doc = read_office(k.kind, k.extension, bytes);
    if (!doc) {
      fuzz_expect(!doc.error().message.empty(), "a failure has a message");
      continue;
    }
    fuzz_expect(doc->kind == k.kind, "the document has the kind asked for");
    fuzz_expect(doc->converted_from == k.extension, "a converted document names its source");
    expect_document_consistent(*doc);
  }
  return 0;
}
