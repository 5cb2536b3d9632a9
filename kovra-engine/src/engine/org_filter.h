// The organisation filter, the last pass of resolution: removes Org spans that should not be
// replaced — a platform or brand mentioned as such (a search done with 百度 says nothing about an
// employer), a national state body, a college named only by its subjects, and a provincial
// government body. A brand stays an organisation when the words around it show that someone
// works there.
//
// Pure functions; the word lists are constant data and the pattern is compiled once per process.
// Safe to call from any thread.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "kovra/kinds.h"
#include "kovra/text.h"

namespace kovra {

// False removes the span; spans of kinds other than Org always pass. `person_starts` holds the
// start positions of the Person spans of the list being filtered, in ascending order (looked up
// by binary search, so that filtering a long list stays fast). An Org span that does not lie
// inside the text is removed (false).
bool keep_org_span(const Span& span, const TextIndex& index,
                   const std::vector<std::uint64_t>& person_starts);

// True when `text` equals one of the built-in brand names, ASCII letters compared without regard
// to case (CHATGPT is ChatGPT).
bool is_brand_name(std::u32string_view text);

// True when the words around the span show employment there: 入职百度, 在百度工作, 百度的快递员,
// or 百度的 followed directly by a person (one of `person_starts`, ascending). The span must lie
// inside the text.
bool is_employer_context(const Span& span, const TextIndex& index,
                         const std::vector<std::uint64_t>& person_starts);

// True when `text` is a college named by subjects only (计算机科学与技术学院; 学院 alone as well).
bool is_discipline_college(std::u32string_view text);

}  // namespace kovra
