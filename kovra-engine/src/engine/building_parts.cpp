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
#include "kovra/text.h"
#include "lexicon/numerals.h"

namespace kovra::resolution {
namespace {

// One step of the growth at `e`: the length of the building part accepted there, or 0 when the
// growth ends.
std::uint64_t building_part_at(const std::vector<Span>& spans, std::size_t self, std::uint64_t e,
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

  for (std::size_t j = 0; j < spans.size(); ++j) {
    if (j != self && overlaps(spans[j], e, e + n) && !is_soft_kind(spans[j].kind)) return 0;
  }
  return n;
}

// Gives span `i` the end `e`, removes the soft spans it now covers and moves the start of the
// non-address spans it cuts into. Answers the grown span's new index.
std::size_t apply_growth(std::vector<Span>& spans, std::size_t i, std::uint64_t e) {
  spans[i].end = e;
  const Span grown = spans[i];
  std::vector<Span> kept;
  kept.reserve(spans.size());
  std::size_t position = 0;
  for (std::size_t j = 0; j < spans.size(); ++j) {
    if (j == i) {
      position = kept.size();
      kept.push_back(grown);
      continue;
    }
    Span s = spans[j];
    if (is_soft_kind(s.kind) && s.start >= grown.start && s.end <= grown.end) continue;
    if (s.kind != Kind::Address && s.start >= grown.start && s.start < e && s.end > e) s.start = e;
    if (s.length() == 0) continue;
    kept.push_back(s);
  }
  spans = std::move(kept);
  return position;
}

}  // namespace

void grow_building_parts(std::vector<Span>& spans, const TextIndex& index) {
  std::size_t i = 0;
  while (i < spans.size()) {
    if (spans[i].kind != Kind::Address) {
      ++i;
      continue;
    }
    std::uint64_t e = spans[i].end;
    while (const std::uint64_t n = building_part_at(spans, i, e, index)) e += n;
    if (e > spans[i].end) i = apply_growth(spans, i, e);
    ++i;
  }
}

}  // namespace kovra::resolution
