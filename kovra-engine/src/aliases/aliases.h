// Aliases: the short names a document gives its parties
// (深圳市某某科技有限公司（以下简称“某某公司”）, ABC Holdings Limited (hereinafter referred to as
// “ABC”)) and the later mentions of names that were already found. Runs after the first span
// resolution: it reads the resolved spans, collects aliases and answers a span for every occurrence
// of each, which the engine adds before resolving again.
//
// Aliases come from four sources, in this order of precedence: alias clauses right after a person
// or organisation span (Chinese and English), the text of found person names, a short name
// derived from each organisation name (`short_name_of_org`), the full text of organisations and
// of residential compounds.
//
// Pure functions; the compiled patterns and word lists are built once per process and shared
// read-only, so calls from several threads are safe.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "kovra/kinds.h"
#include "kovra/text.h"

namespace kovra {

// The alias spans of a text: for every alias collected from the text and `spans` (the resolved
// spans of that text, read only), every occurrence in the text that is not part of a longer word
// (a place name such as 阳光路, an ASCII word, a common word for a person name), as a span of
// kind Person, Org or Address with source Dict. Spans come alias by alias (in byte order of the
// alias text), each alias's occurrences left to right. Spans outside the text are ignored. Never
// fails; the list may be empty.
std::vector<Span> apply_aliases(const TextIndex& index, std::span<const Span> spans);

// `text` without the quotes and blanks at either end (“ ” " 「 」 『 』 ' ‘ ’ and U+0020),
// removed repeatedly; may be empty. A view into `text`.
std::u32string_view trim_quotes(std::u32string_view text);

}  // namespace kovra
