// What must hold of every `Document` an Office reader answers, whatever bytes it was given: the
// segments lie in text order without overlapping, inside the text, each naming bytes of a part
// the document holds (a run never takes markup); the shared-string items lie inside their part;
// every part and name is valid UTF-8 text. Shared by the document fuzz targets.
#pragma once

#include <string>

#include "fuzz_target.h"
#include "kovra/documents.h"
#include "kovra/text.h"

namespace kovra::fuzz {

inline void expect_document_consistent(const Document& doc) {
  fuzz_expect(utf8_valid(doc.text), "the text is UTF-8");
  fuzz_expect(doc.entry_names.size() == doc.entry_data.size(), "every entry has its bytes");
  for (const std::string& name : doc.entry_names) fuzz_expect(utf8_valid(name), "names are UTF-8");
  const std::size_t chars = utf8_length(doc.text);
  std::size_t previous_end = 0;
  for (const Segment& s : doc.segments) {
    fuzz_expect(s.char_start >= previous_end, "segments come in order without overlapping");
    fuzz_expect(s.char_start + s.char_len <= chars, "a segment lies inside the text");
    previous_end = s.char_start + s.char_len;
    const auto part = doc.parts.find(s.entry);
    fuzz_expect(part != doc.parts.end(), "a segment names a part the document holds");
    fuzz_expect(s.start <= s.end && s.end <= part->second.size(), "a segment lies in its part");
    const std::string_view raw = std::string_view(part->second).substr(s.start, s.end - s.start);
    if (s.cell) {
      fuzz_expect(raw.starts_with("<c") && (raw.ends_with("</c>") || raw.ends_with("/>")),
                  "a cell segment covers a whole cell element");
      fuzz_expect(s.char_len > 0, "a cell segment has text");
    } else {
      fuzz_expect(raw.find('<') == std::string_view::npos, "a run takes no markup");
    }
  }
  for (const auto& [entry, xml] : doc.parts) {
    fuzz_expect(entry < doc.entry_names.size(), "a part is an entry");
    fuzz_expect(utf8_valid(xml), "a part read as text is UTF-8");
  }
  if (doc.shared_strings) {
    const auto part = doc.parts.find(*doc.shared_strings);
    fuzz_expect(part != doc.parts.end(), "the shared-string part is held");
    std::size_t previous = 0;
    for (const ByteRange& r : doc.shared_string_ranges) {
      fuzz_expect(previous <= r.start && r.start < r.end && r.end <= part->second.size(),
                  "shared-string items lie in order inside their part");
      fuzz_expect(std::string_view(part->second).substr(r.start).starts_with("<si"),
                  "a shared-string range starts an item");
      previous = r.end;
    }
  } else {
    fuzz_expect(doc.shared_string_ranges.empty(), "no items without a shared-string part");
  }
}

}  // namespace kovra::fuzz
