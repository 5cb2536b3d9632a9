// The organisation and address fixes of resolution. Each span of kind Org or Address goes
// through the fixes in order, each seeing what the earlier ones did: an organisation with a road
// number becomes an address; an organisation loses one or two characters after its last
// organisation word; a street office takes the community after it; an address takes a site word;
// a tribunal, a labelled party and an organisation after a city name take the characters before
// them that belong to the name.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/resolution_passes.h"
#include "engine/resolution_words.h"
#include "engine/span_tree.h"
#include "kovra/text.h"

namespace kovra::resolution {
namespace {

bool not_soft(Kind kind) { return !is_soft_kind(kind); }
bool any_kind(Kind) { return true; }
bool not_place_or_org(Kind kind) {
  return kind != Kind::Address && kind != Kind::Org && kind != Kind::Number && kind != Kind::Region;
}

bool is_plain_han(char32_t c) { return is_han(c) && !in_chars(c, FUNCTION_WORD_CHARS); }

// a. An organisation whose text holds a road and house number (某某路 12 号) is an address.
bool make_road_number_address(Span& span, const TextIndex& index) {
  static const Regex ROAD_NUMBER_RE = Regex::builtin(R"((?:路|街|大街|大道|巷|弄)\s*[0-9]+\s*号)");
  if (span.kind != Kind::Org || span.source == Source::User) return false;
  if (!find_in_window(ROAD_NUMBER_RE, index, span.start, span.end)) return false;
  span.kind = Kind::Address;
  return true;
}

// b. An organisation that runs one or two characters past its last organisation word into
// running text ends after that word.
void cut_after_org_word(Span& span, const TextIndex& index) {
  if (span.kind != Kind::Org || span.source == Source::User) return;
  const std::u32string_view text = span_chars(span, index);
  for (std::u32string_view word : ORG_END_WORDS) {
    const std::size_t pos = text.rfind(word);
    if (pos == std::u32string_view::npos) continue;
    const std::size_t word_end = pos + word.size();
    const std::size_t follow = text.size() - word_end;
    if (follow < 1 || follow > 2) return;
    if (ends_with_any(text, ORG_END_WORDS)) return;
    // A cut that would leave a bracket of the name open (XX分公司（YY公司）) is no cut.
    const std::u32string_view kept = text.substr(0, word_end);
    const auto count = [&](std::u32string_view set) {
      return std::ranges::count_if(kept, [&](char32_t c) { return in_chars(c, set); });
    };
    if (count(U"(（") > count(U")）")) return;
    if (span.end < index.size() && is_han(index.chars[span.end])) span.end = span.start + word_end;
    return;
  }
}

// c. A street office or township government takes the community or village after it.
void extend_community(std::vector<Span>& spans, const SpanTree& others, std::size_t i,
                      const TextIndex& index) {
  static const Regex COMMUNITY_RE =
      Regex::builtin(R"(^\p{Han}{2,8}?(?:社区|村)(?:居民委员会|居委会|村民委员会|村委会)?)");
  Span& span = spans[i];
  if (span.kind != Kind::Org || span.end >= index.size()) return;
  const std::u32string_view text = span_chars(span, index);
  if (!ends_with_any(text, COMMUNITY_PARENTS)) return;
  const std::optional<CharRange> m =
      find_in_window(COMMUNITY_RE, index, span.end, std::min(span.end + 16, index.size()));
  if (!m || m->end <= span.end) return;
  if (others.any_overlapping(span.end, m->end, i, not_soft)) return;
  span.end = m->end;
}

// d. An address followed by a site word (临街门面, 路段, …) takes the word.
void extend_site(std::vector<Span>& spans, const SpanTree& others, std::size_t i,
                 const TextIndex& index) {
  Span& span = spans[i];
  if (span.kind != Kind::Address) return;
  const std::u32string_view next = chars_of(index, span.end, index.size());
  for (std::u32string_view word : SITE_WORDS) {
    if (!next.starts_with(word)) continue;
    const std::uint64_t end = span.end + word.size();
    if (!others.any_overlapping(span.end, end, i, not_soft)) span.end = end;
    return;
  }
}

// e. 某某法院清河法庭 with the tribunal found from 河: the tribunal takes the characters back to
// the court's 院.
void extend_tribunal(std::vector<Span>& spans, const SpanTree& others, std::size_t i,
                     const TextIndex& index) {
  Span& span = spans[i];
  if (span.kind != Kind::Org || !span_chars(span, index).ends_with(U"法庭")) return;
  std::uint64_t p = span.start;
  while (span.start - p < 3 && p > 0 && index.chars[p - 1] != U'院' &&
         is_plain_han(index.chars[p - 1]))
    --p;
  if (p == span.start || p == 0 || index.chars[p - 1] != U'院') return;
  if (!others.any_overlapping(p, span.start, i, any_kind)) span.start = p;
}

// f. 采购人：北京某某公司 with the organisation found from 某: after a party label and a colon
// the organisation takes the whole run of Han characters before it.
void extend_labelled_party(std::vector<Span>& spans, const SpanTree& others, std::size_t i,
                           const TextIndex& index) {
  Span& span = spans[i];
  if (span.kind != Kind::Org || span.start == 0 || !is_han(index.chars[span.start - 1])) return;
  std::uint64_t run = span.start;
  while (run > 0 && span.start - run < 15 && is_han(index.chars[run - 1])) --run;
  if (run < 3) return;  // also covers a run that reaches the text's start
  const std::uint64_t colon = run - 1;
  if (index.chars[colon] != U'：' && index.chars[colon] != U':') return;
  const std::u32string_view label = chars_of(index, colon >= 5 ? colon - 5 : 0, colon);
  if (!ends_with_any(label, PARTY_LABELS)) return;
  if (!others.any_overlapping(run, span.start, i, not_place_or_org)) span.start = run;
}

// A city prefix ending at `end` with `length` characters fits when it ends with 市 (or, for
// three characters, 州), is made of plain Han characters and is not glued to a word before it.
bool city_prefix_fits(const TextIndex& index, std::uint64_t end, std::uint64_t length) {
  const std::uint64_t p = end - length;
  const std::u32string_view prefix = chars_of(index, p, end);
  const char32_t last = prefix.back();
  if (last != U'市' && !(length == 3 && last == U'州')) return false;
  if (!std::all_of(prefix.begin(), prefix.end(), is_plain_han)) return false;
  if (p == 0) return true;
  const char32_t before = index.chars[p - 1];
  return !is_han(before) || in_chars(before, FUNCTION_WORD_CHARS) || before == U'区' ||
         before == U'省';
}

// g. An organisation right after a city name (and the province before it) takes them:
// 广东省深圳市某某公司 with the organisation found from 某.
void extend_city_prefix(std::vector<Span>& spans, const SpanTree& others, std::size_t i,
                        const TextIndex& index) {
  Span& span = spans[i];
  const std::uint64_t s = span.start;
  if (span.kind != Kind::Org || s < 3 || !is_han(index.chars[s - 1])) return;
  const std::u32string_view head = chars_of(index, s, std::min(s + 3, span.end));
  if (contains(head, U"市") || contains(head, U"省")) return;
  std::uint64_t p;
  if (city_prefix_fits(index, s, 3)) {
    p = s - 3;
  } else if (s >= 4 && city_prefix_fits(index, s, 4)) {
    p = s - 4;
  } else {
    return;
  }
  if (p >= 3 && index.chars[p - 1] == U'省' && is_plain_han(index.chars[p - 3]) &&
      is_plain_han(index.chars[p - 2])) {
    const bool free_before =
        p == 3 || !is_han(index.chars[p - 4]) || in_chars(index.chars[p - 4], FUNCTION_WORD_CHARS);
    if (free_before) p -= 3;
  }
  if (!others.any_overlapping(p, s, i, any_kind)) span.start = p;
}

}  // namespace

void fix_orgs_and_addresses(std::vector<Span>& spans, const TextIndex& index) {
  SpanTree others(spans);
  for (std::size_t i = 0; i < spans.size(); ++i) {
    if (spans[i].kind != Kind::Org && spans[i].kind != Kind::Address) continue;
    if (!make_road_number_address(spans[i], index)) cut_after_org_word(spans[i], index);
    extend_community(spans, others, i, index);
    extend_site(spans, others, i, index);
    extend_tribunal(spans, others, i, index);
    extend_labelled_party(spans, others, i, index);
    extend_city_prefix(spans, others, i, index);
    others.refresh(i);
  }
}

}  // namespace kovra::resolution
