// The literals a pattern needs: byte strings of which every match of the pattern holds at least
// one. A text that holds none of them cannot match, so the search can be skipped without
// running the pattern (see literal_filter.h).
//
// The analysis reads a pattern as handed to a back end (the output of the dialect translator, in
// RE2 or PCRE2 syntax) and is conservative: whatever it does not understand (extended mode,
// back-references, `\K`, `\Q…\E`, branch reset) makes it answer no literals, which never skips a
// search; a part under case folding gives none of its own. Character classes of a few listed
// characters count as those characters; every other class, `.` and the escapes `\d`, `\s`, `\w`,
// `\p{…}` count as any character. The same reading also answers byte chains (byte_chain.h),
// which count classes and repetitions as what they are. Pure functions; safe to call from any
// thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/byte_chain.h"

namespace kovra {

// Every match of `pattern` holds one of the answered strings (none empty). An empty answer
// means the analysis found no such set.
std::vector<std::string> required_literals(std::string_view pattern);

// Sets of byte chains (byte_chain.h) the matches of `pattern` hold: for every answered set, every
// match holds a run of bytes that fits one of its chains. Read like the literals, and where they
// give up, so do the chains; but classes, escapes and repetitions of any size count here, as the
// bytes they may match and how many. An empty answer tells nothing.
std::vector<ByteChains> required_chains(std::string_view pattern);

// Both answers from one reading of the pattern.
struct PatternNeeds {
  std::vector<std::string> literals;
  std::vector<ByteChains> chains;
  std::optional<ByteChain> whole;  // a chain every whole match fits, when one is known
};
PatternNeeds required_needs(std::string_view pattern);

}  // namespace kovra
