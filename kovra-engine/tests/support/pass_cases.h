// Table-driven checks of one detector pass: run the pass over each case's text and compare every
// span it appends, in order, with the expected list. Shared by the detector tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "kovra/kinds.h"
#include "kovra/text.h"

namespace kovra::testing_support {

using Pass = void (*)(const TextIndex&, std::vector<Span>&);

struct PassCase {
  std::string text;
  std::vector<Span> expected;
};

inline Span rule(std::uint64_t start, std::uint64_t end, Kind kind) {
  return Span{start, end, kind, Source::Rule};
}

inline std::vector<Span> run_pass(Pass pass, std::string_view text) {
  const TextIndex index = index_text(text);
  std::vector<Span> spans;
  pass(index, spans);
  return spans;
}

inline std::string describe(const std::vector<Span>& spans) {
  std::ostringstream out;
  for (const Span& s : spans) out << s << "; ";
  return out.str();
}

inline void expect_pass_cases(Pass pass, const std::vector<PassCase>& cases) {
  for (const PassCase& c : cases) {
    const std::vector<Span> got = run_pass(pass, c.text);
    EXPECT_EQ(got, c.expected) << c.text << "\n  got: " << describe(got)
                               << "\n  expected: " << describe(c.expected);
  }
}

}  // namespace kovra::testing_support
