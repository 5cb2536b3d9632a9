// The text extractor behind the repair reader: the text of every page of a PDF, as poppler lays
// it out from the glyph positions (line feeds between lines, blanks where the glyphs stand apart).
// poppler's messages go to the calling thread's extraction, never to the terminal. Safe to call
// from several threads at once, each with its own file.
#pragma once

#include <string>
#include <string_view>

namespace kovra {

struct ExtractedText {
  enum class Status {
    Ok,       // `text` holds the pages' text, one line feed after each page
    Failed,   // the extractor could not open the file; `error` says why
    Aborted,  // the extractor broke down part way
  };
  Status status = Status::Ok;
  std::string text;
  std::string error;
};

// Extracts the text of all pages of `pdf_bytes` in page order.
ExtractedText extract_pdf_text(std::string_view pdf_bytes);

}  // namespace kovra
