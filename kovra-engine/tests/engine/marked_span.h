// Test helper: a text with one span marked by square brackets, "我在[华为]工作", read as the text
// without the brackets and the span's character range. The texts of these tests use no other
// square brackets.
#pragma once

#include <cstdint>
#include <string>

#include "kovra/kinds.h"
#include "kovra/text.h"

namespace kovra::testing_support {

struct MarkedText {
  std::string text;  // the text without the brackets; the index borrows it
  Span span;
};

inline MarkedText read_marked(std::string_view marked, Kind kind, Source source) {
  MarkedText out;
  out.span.kind = kind;
  out.span.source = source;
  std::uint64_t pos = 0;
  std::size_t i = 0;
  while (i < marked.size()) {
    char32_t c = 0;
    const std::size_t n = decode_at(marked, i, c);
    i += n;
    if (c == U'[') {
      out.span.start = pos;
    } else if (c == U']') {
      out.span.end = pos;
    } else {
      append_utf8(out.text, c);
      ++pos;
    }
  }
  return out;
}

}  // namespace kovra::testing_support
