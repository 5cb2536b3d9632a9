// Rewriting XML text match by match: every successive match of a pattern replaced by what a
// function makes of it, the text between matches copied as it is. Used by the metadata scrub and
// the link rewriting, which never parse the XML.
//
//   std::string out = replace_matches(pattern, xml, [&](const RegexMatch& m) {
//     return "<" + std::string(group_text(xml, m, 1)) + "/>";
//   });
//
// Runs in one pass over the text (plus the pattern's own search); safe from any thread.
#pragma once

#include <string>
#include <string_view>

#include "kovra/regex.h"

namespace kovra {

// The text of capture group `n` of `m` in `subject`; empty when the group did not take part.
inline std::string_view group_text(std::string_view subject, const RegexMatch& m, std::size_t n) {
  const RegexMatch::Group g = m.group(n);
  return g.matched() ? subject.substr(g.start, g.end - g.start) : std::string_view();
}

// `subject` with every successive match of `pattern` replaced by `replacement(match)`, a string.
template <class Replacement>
std::string replace_matches(const Regex& pattern, std::string_view subject,
                            Replacement&& replacement) {
  std::string out;
  std::size_t copied = 0;
  bool matched = false;
  pattern.for_each(subject, [&](const RegexMatch& m) {
    if (!matched) out.reserve(subject.size());
    matched = true;
    out.append(subject.substr(copied, m.start - copied));
    out += replacement(m);
    copied = m.end;
  });
  if (!matched) return std::string(subject);
  out.append(subject.substr(copied));
  return out;
}

}  // namespace kovra
