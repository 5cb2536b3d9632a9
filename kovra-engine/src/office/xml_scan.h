// Successive matches of a raw-XML pattern that stay linear in the size of the part.
//
// The reader's patterns of the form `<x>(.*?)</x>|<x/>` (an element with content, or the same
// element empty) have one weak spot on a linear-time engine: a start tag whose end tag never comes
// keeps the search alive to the end of the part, and when an empty element follows it, every
// successive search pays for the whole rest of the part again. A part of tens of megabytes with
// one end tag missing would take hours. `for_each_closed_or_empty` gives exactly the matches of
// such a pattern in linear time: before the last end tag, the whole pattern runs (every start tag
// there has an end tag after it); after it, only the empty form can match and only it runs.
//
// Stateless; the patterns are shared read-only.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>

#include "kovra/regex.h"

namespace kovra {

// Calls `visit(match)` for each successive match of `whole` in `subject`, left to right. `whole`
// must be an element pattern as above: each of its matches either ends with the literal `end_tag`
// (the element with content) or is a match of `empty_form` (the empty element, whose only `>` is
// its last character). The matches carry no groups.
template <class Visit>
void for_each_closed_or_empty(const Regex& whole, const Regex& empty_form, std::string_view end_tag,
                              std::string_view subject, Visit&& visit) {
  // A visitor may return false to stop, as with Regex::for_each.
  bool stopped = false;
  auto step = [&](const RegexMatch& m) {
    if constexpr (std::is_void_v<std::invoke_result_t<Visit&, const RegexMatch&>>) {
      visit(m);
    } else {
      stopped = !visit(m);
    }
    return !stopped;
  };
  const std::size_t last = subject.rfind(end_tag);
  const std::size_t split = last == std::string_view::npos ? 0 : last + end_tag.size();
  whole.for_each(subject.substr(0, split), step, /*groups=*/false);
  std::size_t from = split;
  while (!stopped && from < subject.size()) {
    const std::optional<RegexMatch> m = empty_form.find(subject, from, /*groups=*/false);
    if (!m || m->end == m->start) return;
    step(*m);
    from = m->end;
  }
}

}  // namespace kovra
