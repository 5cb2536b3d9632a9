// The organisation detector for Chinese text. Two sources of findings:
// - a pattern recogniser, `detect_org_patterns`: a run of name characters ending in an
//   organisation suffix (有限公司, 医院, 局, …), trimmed and tested by a fixed sequence of steps
//   that remove verbs, particles, place prefixes, building numbers and generic references
//   (kind Org, source Rule);
// - the built-in list of well-known organisations, `find_listed_orgs` (org_list.h; kind Org,
//   source Dict).
// Findings are neither sorted nor merged; they may overlap each other and the findings of other
// detectors. Pure functions of the text; safe to call from several threads at once (the compiled
// patterns and the list matcher are built once per process and only read afterwards).
#pragma once

#include <string_view>
#include <vector>

#include "kovra/kinds.h"
#include "kovra/text.h"

namespace kovra {

// All organisation findings of the text: first those of `detect_org_patterns` in their order,
// then, when `use_list` is set, those of `find_listed_orgs` in theirs. Never fails.
std::vector<Span> detect_orgs(const TextIndex& index, bool use_list);

// The pattern recogniser's findings (kind Org, source Rule), in the order of the candidates in
// the text; a candidate split at 和 contributes its first part before its second. Never fails;
// every finding is non-empty and lies inside the text.
std::vector<Span> detect_org_patterns(const TextIndex& index);

// `text` without its leading count characters (一二三四五六七八九十几多数两各 and ASCII digits), as
// in 一家公司 or 3家医院.
std::u32string_view trim_count_prefix(std::u32string_view text);

}  // namespace kovra
