// The window form of an RE2 pattern, for bounded searches (private to text/regex*.cpp).
//
// A bounded search hands RE2 a window of the subject instead of the whole rest of it. The window
// form is the pattern with every item X (character, class, assertion) written as (?:X|\z):
// searched with the window's end as the end of the text, it matches exactly where the pattern
// does, with the same priorities and groups, except that a way through the pattern that is still
// going when it reaches the window's end succeeds there. So when its leftmost-first match ends
// before the window's end, no attempt that the whole subject could have turned into an earlier
// or preferred match was cut off, and that match is the pattern's match in the whole subject;
// when it ends at the window's end, the window cannot tell, and it starts where the answer
// would.
#pragma once

#include <string>
#include <string_view>

#include "kovra/error.h"

namespace kovra {

// The window form of `re2_pattern` (RE2 syntax, as the dialect translator writes it). Flags
// (`i`, `m`, `s`, `U`) are carried onto every piece, so the result means the same under default
// options; capture groups keep their numbers. Answers an error for syntax it does not know; the
// caller then searches the whole rest every time.
Result<std::string> window_pattern(std::string_view re2_pattern);

}  // namespace kovra
