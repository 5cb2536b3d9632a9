// Small tests on runs of ASCII letters, shared by the passes that read English words next to a
// match. Pure functions; safe to call from any thread.
#pragma once

#include <string>
#include <string_view>

namespace kovra {

// The leading run of ASCII letters (A-Z, a-z) of `text` as a new string, stopping at the first
// other byte; empty when `text` does not begin with an ASCII letter. Never fails.
std::string leading_ascii_letters(std::string_view text);

}  // namespace kovra
