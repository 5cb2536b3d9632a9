// Fuzzes the ZIP reader under the Office loader: any bytes as the whole of an Office file, read
// by `read_office` as Word, Excel and PowerPoint in turn. The ZIP reader opens the archive within
// its caps and decompresses every entry; the encrypted-package check looks at compound files.
// Every answer is a document that passes `expect_document_consistent`, or an error with a
// message.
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
  } kinds[] = {{FileKind::Word, "docx"}, {FileKind::Excel, "xlsx"}, {FileKind::PowerPoint, "pptx"}};
  for (const auto& k : kinds) {
    const Result<Document> doc = read_office(k.kind, k.extension, bytes);
    if (!doc) {
      fuzz_expect(!doc.error().message.empty(), "a failure has a message");
      continue;
    }
    fuzz_expect(doc->kind == k.kind, "the document has the kind asked for");
    expect_document_consistent(*doc);
  }
  return 0;
}
