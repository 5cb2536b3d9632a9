// Helpers for the English detector tests: an expected span written as the part of the text it
// covers, and a readable list of spans with their texts for failure messages.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kovra/kinds.h"
#include "kovra/text.h"
#include "support/pass_cases.h"

namespace kovra::english_test {

// An expected span: the `nth` (0-based) occurrence of `part` in the text, of kind `kind`.
struct Expected {
  std::string_view part;
  Kind kind;
  int nth = 0;
};

// The character range of `e.part` in `text`; a part that is not in the text is a defect of the
// test and gives the empty range past the end.
inline Span locate(std::string_view text, const Expected& e) {
  std::size_t byte = std::string_view::npos;
  std::size_t from = 0;
  for (int i = 0; i <= e.nth; ++i) {
    byte = text.find(e.part, from);
    if (byte == std::string_view::npos) return Span{~0ULL, ~0ULL, e.kind, Source::Rule};
    from = byte + 1;
  }
  const std::uint64_t start = utf8_length(text.substr(0, byte));
  return Span{start, start + utf8_length(e.part), e.kind, Source::Rule};
}

inline std::vector<Span> locate_all(std::string_view text, const std::vector<Expected>& expected) {
  std::vector<Span> spans;
  for (const Expected& e : expected) spans.push_back(locate(text, e));
  return spans;
}

inline std::string describe(const TextIndex& index, const std::vector<Span>& spans) {
  std::string out;
  for (const Span& s : spans) {
    out += "[" + std::to_string(s.start) + "," + std::to_string(s.end) + ") " +
           std::string(kind_name(s.kind));
    if (s.start <= s.end && s.end <= index.size())
      out += " '" + text_slice(index, s.start, s.end) + "'";
    out += "; ";
  }
  return out;
}

struct Case {
  std::string_view text;
  std::vector<Expected> expected;
};

// Runs `pass` over each case's text and compares every span it appends, in order, with the
// expected parts.
inline void expect_cases(testing_support::Pass pass, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const TextIndex index = index_text(c.text);
    std::vector<Span> got;
    pass(index, got);
    const std::vector<Span> want = locate_all(c.text, c.expected);
    EXPECT_EQ(got, want) << c.text << "\n  got:      " << describe(index, got)
                         << "\n  expected: " << describe(index, want);
  }
}

}  // namespace kovra::english_test
