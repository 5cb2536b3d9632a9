// Helpers shared by the quantity tests: running a pass on a text and printing spans.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "kovra/kinds.h"
#include "kovra/text.h"

namespace kovra::quantity_test {

// The span of `kind` over characters [start, end), as every quantity pass reports it.
inline Span rule(std::uint64_t start, std::uint64_t end, Kind kind) {
  return Span{start, end, kind, Source::Rule};
}

// Runs `pass` on `text` and answers what it appended.
template <class Pass>
std::vector<Span> run(Pass pass, std::string_view text) {
  const TextIndex index = index_text(text);
  std::vector<Span> spans;
  pass(index, spans);
  return spans;
}

// The spans of `kind` among `spans`, in their order.
inline std::vector<Span> of_kind(const std::vector<Span>& spans, Kind kind) {
  std::vector<Span> out;
  std::copy_if(spans.begin(), spans.end(), std::back_inserter(out),
               [&](const Span& s) { return s.kind == kind; });
  return out;
}

inline std::string describe(const std::vector<Span>& spans) {
  std::string out;
  for (const Span& s : spans) {
    out += "[" + std::to_string(s.start) + "," + std::to_string(s.end) + ") " +
           std::string(kind_name(s.kind)) + "; ";
  }
  return out.empty() ? "nothing" : out;
}

}  // namespace kovra::quantity_test
