// The person-pattern pass and the acceptance helpers shared by all name passes
// (see person_names.h).
#include "rules/person_names.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "kovra/text.h"
#include "lexicon/surname_chars.h"
#include "lexicon/surnames.h"
#include "rules/person_name_patterns.h"
#include "rules/person_name_words.h"
#include "text/span_words.h"

namespace kovra {

void push_person(const TextIndex& index, std::vector<Span>& out, std::uint64_t start,
                 std::uint64_t end) {
  if (start >= end || end > index.size()) return;
  const std::u32string_view name = std::u32string_view(index.chars).substr(start, end - start);
  if (span_words::starts_with_any(name, NAME_FALSE_PREFIXES)) return;
  if (continues_common_word(index, start)) return;
  if (name.size() >= 2 && span_words::in_chars(name[0], AMBIGUOUS_SURNAMES) &&
      span_words::in_chars(name[1], AMBIGUOUS_FOLLOWERS)) {
    return;
  }
  out.push_back(Span{start, end, Kind::Person, Source::Rule});
}

namespace {

// The character range of a match's group 1, or of the whole match when `group` is 0.
struct CharRange {
  std::uint64_t start;
  std::uint64_t end;
};

CharRange char_range(const TextIndex& index, const RegexMatch& m, std::size_t group) {
  if (group == 0) return {index.char_at_byte(m.start), index.char_at_byte(m.end)};
  const RegexMatch::Group g = m.group(group);
  return {index.char_at_byte(g.start), index.char_at_byte(g.end)};
}

// Sub-passes A, B and C share this shape: group 1 of every match goes to push_person, after
// `adjust` has had its say on the range.
template <class Adjust>
void push_group_names(const TextIndex& index, std::vector<Span>& out, const Regex& re,
                      Adjust adjust) {
  re.for_each(index.text, [&](const RegexMatch& m) {
    if (!m.group(1).matched()) return;
    CharRange r = char_range(index, m, 1);
    adjust(r);
    if (r.start < r.end) push_person(index, out, r.start, r.end);
  });
}

// Sub-pass C: a three-character group that starts with a character which is no one-character
// surname but is followed by one began with a compound surname and one more character (宇文化);
// the name then starts at the second character.
void skip_compound_head(const TextIndex& index, CharRange& r) {
  if (r.end - r.start == 3 && !is_surname_char(index.chars[r.start]) &&
      is_surname_char(index.chars[r.start + 1])) {
    ++r.start;
  }
}

bool is_lao_xiao(char32_t c) { return c == U'老' || c == U'小'; }

// The stretches of text that enumerations have already walked, by the name they share (the title
// with what follows the first character). A walk that would start inside a stretch walked for the
// same name would only append again the names that walk appended; skipping it keeps the work and
// the output linear in the text (a list of m names would otherwise give m * m / 2 spans).
using EnumerationWalks =
    std::map<std::u32string, std::pair<std::uint64_t, std::uint64_t>, std::less<>>;

// Sub-pass E for one match [s, match_end): the rejection tests, then the span and the names of
// an enumeration sharing its title (张总、李总、赵总).
void push_titled_name(const TextIndex& index, std::vector<Span>& out, std::uint64_t s,
                      std::uint64_t match_end, EnumerationWalks& walks) {
  using span_words::in_chars;
  const std::u32string_view chars(index.chars);
  const std::uint64_t n = chars.size();
  const char32_t first = chars[s];
  const bool address = is_lao_xiao(first);
  std::uint64_t e = address ? s + 2 : match_end;
  const char32_t next = e < n ? chars[e] : U' ';
  const char32_t prev = s > 0 ? chars[s - 1] : U' ';
  const std::u32string_view name = chars.substr(s + 1, e - (s + 1));

  if (first == U'任' && in_chars(prev, OFFICE_VERB_CHARS)) return;
  if (continues_common_word(index, s)) return;
  const char32_t c = address ? chars[s + 1] : first;
  if (in_chars(c, FUNCTION_CHARS)) return;
  if (address && in_chars(c, LAO_XIAO_WORD_CHARS)) return;
  if (name == U"总" && in_chars(next, ZONG_WORD_CHARS)) return;
  if (name == U"董" && next == U'事') return;
  if (name == U"工" && in_chars(next, GONG_WORD_CHARS)) return;
  out.push_back(Span{s, e, Kind::Person, Source::Rule});

  if (address || name.empty()) return;
  const auto walked = walks.find(name);
  if (walked != walks.end() && walked->second.first <= e && e <= walked->second.second) return;
  const std::uint64_t walk_start = e;
  const std::uint64_t k = name.size();
  while (e + 2 + k <= n && chars[e] == U'、' && is_han(chars[e + 1]) &&
         chars.substr(e + 2, k) == name) {
    out.push_back(Span{e + 1, e + 2 + k, Kind::Person, Source::Rule});
    e += 2 + k;
  }
  if (e > walk_start) walks.insert_or_assign(std::u32string(name), std::pair{walk_start, e});
}

}  // namespace

void detect_person_names(const TextIndex& index, std::vector<Span>& out) {
  const auto keep = [](CharRange&) {};
  push_group_names(index, out, labelled_name_regex(), keep);  // A: after a label
  push_group_names(index, out, role_name_regex(), keep);      // B: after a role or lead word
  push_group_names(index, out, name_before_tail_regex(),      // C: before a possessive tail
                   [&](CharRange& r) { skip_compound_head(index, r); });

  // D: surname with 先生, 女士 or 小姐, honorific included, taken as found.
  honorific_name_regex().for_each(
      index.text,
      [&](const RegexMatch& m) {
        const CharRange r = char_range(index, m, 0);
        out.push_back(Span{r.start, r.end, Kind::Person, Source::Rule});
      },
      false);

  // E: forms of address (老张, 小王) and titles (张总, 王律师).
  EnumerationWalks walks;
  titled_name_regex().for_each(
      index.text,
      [&](const RegexMatch& m) {
        const CharRange r = char_range(index, m, 0);
        if (r.end > r.start + 1) push_titled_name(index, out, r.start, r.end, walks);
      },
      false);
}

}  // namespace kovra
