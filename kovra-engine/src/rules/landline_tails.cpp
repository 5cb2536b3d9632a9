#include "rules/landline_tails.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "kovra/regex.h"
#include "kovra/text.h"

namespace kovra {
namespace {

// How many characters after a landline number are searched for an extension.
constexpr std::uint64_t kTailWindow = 16;

}  // namespace

void extend_landline_tails(const TextIndex& index, std::vector<Span>& spans) {
  static const Regex tail_re = Regex::builtin(
      R"(^(?:[ \t]?(?:转|-|－|—|分机|内线|ext\.?|Ext\.?|EXT\.?|x|X)[ \t]?(?:分机)?[ \t]?[0-9]{1,5}|[ \t]?[（(](?:分机|转|内线)?[ \t]?[0-9]{1,5}[）)]))");
  const std::u32string_view chars = index.chars;
  std::string tail;
  for (Span& span : spans) {
    if (span.kind != Kind::Landline || span.start > span.end || span.end >= chars.size()) continue;
    tail = to_utf8(chars.substr(span.end, kTailWindow));
    const std::optional<RegexMatch> m = tail_re.find(tail, 0, /*groups=*/false);
    if (!m || m->start != 0 || m->end == 0) continue;
    const std::uint64_t new_end = span.end + utf8_length(std::string_view(tail).substr(0, m->end));
    // A digit right after the taken extension means it is longer than an extension can be.
    if (new_end < chars.size() && is_ascii_digit(chars[new_end])) continue;
    span.end = new_end;
  }
}

}  // namespace kovra
