// The left-context test the rule passes share: does one of a few keywords stand in the last few
// characters before a position. Pure; safe to call from several threads.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string_view>

namespace kovra {

// The shared left-context test of the rule passes. Takes the characters before position `p` (at
// most 24 of them), drops white space, keeps the last 12 that remain and answers true when one of
// `keywords` occurs in them (exact, case-sensitive; an empty keyword matches nothing). False at
// position 0; a position past the end of `chars` reads as the end.
bool keyword_before(std::u32string_view chars, std::size_t p,
                    std::span<const std::u32string_view> keywords);
bool keyword_before(std::u32string_view chars, std::size_t p,
                    std::initializer_list<std::u32string_view> keywords);

}  // namespace kovra
