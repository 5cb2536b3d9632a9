// Building parts of addresses: an address grows over what follows it when that reads as a
// building, unit, floor or room (某某小区 3栋2单元1502室, 某某大厦 A座, 某某楼 十二层), but not
// over a count (3个, 5年) or running text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/resolution_passes.h"
#include "engine/resolution_words.h"
#include "engine/span_tree.h"
#include "kovra/text.h"
#include "lexicon/numerals.h"

namespace kovra::resolution {
namespace {

bool not_soft(Kind kind) { return !is_soft_kind(kind); }

// One step of the growth at `e`: the length of the building part accepted there, or 0 when the
// growth ends.
std::uint64_t building_part_at(const SpanTree& others, std::size_t self, std::uint64_t e,
                               const TextIndex& index) {
  static const Regex BUILDING_RE = Regex::builtin(
      R"(^[ \u{3000}]?(?:[\p{Han}·]{0,16}?)(?:[ \u{3000}]?(?:[A-Za-z]?[0-9]+[A-Za-z]?(?:[-－][0-9A-Za-z]+){0,3}(?:号楼|号院|栋|幢|座|区|单元|层|楼|室|号|铺|房|户)?|[A-Za-z](?:区|座|栋)|[一二三四五六七八九十]{1,2}(?:楼|层)))+)");
  const std::uint64_t size = index.size();
  if (e >= size) return 0;
  const std::optional<CharRange> m = find_in_window(BUILDING_RE, index, e, std::min(e + 30, size));
  if (!m || m->end <= e) return 0;
  const std::u32string_view match = chars_of(index, e, m->end);
  const std::uint64_t n = match.size();
  // A bare number after a blank (88号 1203) is a house number or nothing: the house-number pass
  // has had its say on it, and a number it left (1203a, 1203元) is no building part either.
  if ((match.front() == U' ' || match.front() == U'\u3000') &&
      std::none_of(match.begin(), match.end(), is_han)) {
    return 0;
  }

  const auto first_alnum = std::find_if(match.begin(), match.end(), is_ascii_alnum);
  const std::u32string_view name(match.begin(), first_alnum);
  if (name.find_first_of(BUILDING_NAME_STOPS) != std::u32string_view::npos) return 0;

  const char32_t last = match.back();
  const bool floor =
      n >= 2 && (last == U'楼' || last == U'层') && in_chars(match[n - 2], NUMERALS_ONE_TO_TEN);
  if (first_alnum == match.end() && !floor) return 0;

  if (e + n < size) {
    const char32_t c = index.chars[e + n];
    if (is_ascii_digit(c)) return 0;
    if (in_chars(c, COUNT_UNIT_CHARS)) {
      const auto han = std::count_if(name.begin(), name.end(), is_han);
      const bool clause_end = han >= 2 && in_chars(c, CLAUSE_PUNCTUATION);
      if (!clause_end && !in_chars(last, BUILDING_UNIT_CHARS)) return 0;
    }
  }

  if (others.any_overlapping(e, e + n, self, not_soft)) return 0;
  return n;
}

// Removes every span of zero length (none come out of the earlier passes; the removal keeps
// the rule that a growth leaves no empty span behind).
void remove_empty(const std::vector<Span>& spans, SpanTree& tree) {
  for (std::size_t j = 0; j < spans.size(); ++j) {
    if (tree.listed(j) && spans[j].length() == 0) tree.remove(j);
  }
}

// Gives span `i` the end `e`, removes the soft spans it now covers and moves the start of the
// non-address spans it cuts into to `e`. Only spans that start inside the grown span can be
// touched, and the tree finds them without a walk over the list.
void apply_growth(std::vector<Span>& spans, SpanTree& tree, std::size_t i, std::uint64_t e) {
  spans[i].end = e;
  tree.refresh(i);
  const Span grown = spans[i];
  for (const std::size_t j : tree.starting_in(grown.start, e)) {
    if (j == i) continue;
    Span& s = spans[j];
    if (is_soft_kind(s.kind) && s.end <= e) {
      tree.remove(j);
    } else if (s.kind != Kind::Address && s.end > e) {
      s.start = e;
      tree.refresh(j);
    }
  }
}

}  // namespace

void grow_building_parts(std::vector<Span>& spans, const TextIndex& index) {
  SpanTree tree(spans);
  bool grown_any = false;
  for (std::size_t i = 0; i < spans.size(); ++i) {
    if (!tree.listed(i) || spans[i].kind != Kind::Address) continue;
    std::uint64_t e = spans[i].end;
    while (const std::uint64_t n = building_part_at(tree, i, e, index)) e += n;
    if (e <= spans[i].end) continue;
    if (!grown_any) remove_empty(spans, tree);
    grown_any = true;
    apply_growth(spans, tree, i, e);
  }
  std::size_t kept = 0;
  for (std::size_t j = 0; j < spans.size(); ++j) {
    if (tree.listed(j)) spans[kept++] = spans[j];
  }
  spans.resize(kept);
}

}  // namespace kovra::resolution
