// The organisation rules of span plausibility, and the department and generic-reference tests
// (declared in plausibility.h) that they rest on.
#include "engine/org_plausibility.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/plausibility.h"
#include "engine/plausibility_words.h"
#include "kovra/text.h"
#include "lexicon/numerals.h"
#include "lexicon/org_bodies.h"
#include "text/span_words.h"

namespace kovra {
namespace {

using namespace plausibility;
using namespace span_words;

using WordSet = std::unordered_set<std::u32string_view>;

// The long word lists are looked up several times per organisation span, so they are held as
// hashed sets.
const WordSet& bodies() {
  static const WordSet set = [] {
    WordSet words(std::begin(GENERIC_BODIES), std::end(GENERIC_BODIES));
    words.insert(std::begin(NATIONAL_BODIES), std::end(NATIONAL_BODIES));
    return words;
  }();
  return set;
}

bool is_body(std::u32string_view text) { return bodies().contains(text); }

// The length of the longest generic or national body.
std::size_t longest_body() {
  static const std::size_t longest =
      std::ranges::max(bodies(), {}, [](std::u32string_view word) { return word.size(); }).size();
  return longest;
}

bool is_generic_body(std::u32string_view text) {
  static const WordSet bodies(std::begin(GENERIC_BODIES), std::end(GENERIC_BODIES));
  return bodies.contains(text);
}

bool is_department_word(std::u32string_view text) {
  static const WordSet words(std::begin(DEPARTMENT_WORDS), std::end(DEPARTMENT_WORDS));
  return words.contains(text);
}

// True when the span, together with up to 2 characters before it and up to 3 non-white-space
// characters after it, spells a generic or national body: the span is only a piece of one.
bool is_piece_of_body(const Span& span, const TextIndex& index, std::u32string_view text) {
  // Every text tried holds the span's.
  if (text.size() > longest_body()) return false;
  std::u32string next;
  for (std::uint64_t i = span.end; i < index.size() && next.size() < 3; ++i) {
    if (!is_white_space(index.chars[i])) next.push_back(index.chars[i]);
  }
  for (std::uint64_t k = 0; k <= 2 && k <= span.start; ++k) {
    std::u32string s(before(index, span.start, k));
    s.append(text);
    if (k > 0 && is_body(s)) return true;
    for (char32_t c : next) {
      s.push_back(c);
      if (is_body(s)) return true;
    }
  }
  return false;
}

// True when a reference word (贵公司, 关联公司…) near the span starts at most 4 characters into it
// and runs to or past its end: the span is the tail of a reference, not a name.
bool ends_inside_reference(const Span& span, const TextIndex& index) {
  const std::uint64_t from = span.start > 8 ? span.start - 8 : 0;
  const std::uint64_t to = std::min<std::uint64_t>(index.size(), span.end + 8);
  const std::u32string_view window = std::u32string_view(index.chars).substr(from, to - from);
  // A word whose first character lies above every character of the window is not in it.
  const char32_t highest = window.empty() ? 0 : *std::ranges::max_element(window);
  for (std::u32string_view word : REFERENCE_WORDS) {
    if (!word.empty() && word.front() > highest) continue;
    for (std::size_t at = window.find(word); at != std::u32string_view::npos;
         at = window.find(word, at + 1)) {
      const std::uint64_t start = from + at;
      const std::uint64_t end = start + word.size();
      if (start <= span.start + 4 && start < span.end && end >= span.end) return true;
    }
  }
  return false;
}

bool is_generic_unit_word(std::u32string_view text) {
  const bool generic_ending = text.ends_with(U"部门") || text.ends_with(U"机构") ||
                              (text.ends_with(U"单位") && text.size() <= 4);
  return generic_ending && !contains_any(text, SPECIFIC_MARKERS);
}

// The model's rules: fragments that a named-entity model cuts out of running text.
bool is_plausible_model_org(const Span& span, const TextIndex& index, std::u32string_view text) {
  const char32_t p = char_before(index, span.start).value_or(U' ');
  const std::optional<char32_t> next = char_at(index, span.end);
  const std::size_t n = text.size();
  if (p != U'、' && next != U'、' && n <= 2 && !in_chars(p, PREPOSITION_CHARS)) return false;
  if (n < 7 && !text.empty() && in_chars(text.back(), PLACE_TAIL_CHARS)) return false;
  if (std::ranges::all_of(text, [](char32_t c) { return in_chars(c, PLAIN_NUMERAL_CHARS); })) {
    return false;
  }
  std::u32string_view rest = text;
  while (!rest.empty() && in_chars(rest.front(), ORDINAL_CHARS)) rest.remove_prefix(1);
  if (rest == U"法庭") return false;
  if (count_cjk(text) < 2 || text.ends_with(U"警方")) return false;
  if (!text.empty() && is_ascii_digit(text.front())) return false;
  if (p == U'以' && (text.starts_with(U"上") || text.starts_with(U"下"))) return false;
  return text.empty() || !in_chars(text.back(), WEAK_TAIL_CHARS);
}

// Removes one self-reference prefix (本公司, 我校, 本…) when something follows it.
std::u32string_view strip_self_prefix(std::u32string_view text) {
  static const std::u32string first_chars = [] {
    std::u32string firsts;
    for (std::u32string_view prefix : SELF_PREFIXES) firsts.push_back(prefix.front());
    return firsts;
  }();
  if (text.empty() || !in_chars(text.front(), first_chars)) return text;
  for (std::u32string_view prefix : SELF_PREFIXES) {
    if (prefix.size() > 1 && text.starts_with(prefix) && text.size() > prefix.size()) {
      return text.substr(prefix.size());
    }
  }
  for (std::u32string_view prefix : SELF_PREFIXES) {
    if (prefix.size() == 1 && text.starts_with(prefix) && text.size() > 1) {
      return text.substr(1);
    }
  }
  return text;
}

constexpr std::array<std::u32string_view, 11> DEPARTMENT_ENDINGS = {
    U"部", U"处", U"科", U"室", U"办", U"组", U"队", U"办公室", U"中心", U"委员会", U"分部"};

}  // namespace

bool is_plausible_org(const Span& span, const TextIndex& index) {
  const std::u32string_view text = span_chars(span, index);
  if (span.source != Source::User) {
    if (contains_any(text, TIME_WORDS)) return false;
    if (text.size() >= 2 && in_chars(text[0], COUNT_FIRST_CHARS) &&
        in_chars(text[1], COUNT_SECOND_CHARS)) {
      return false;
    }
    if (is_piece_of_body(span, index, text)) return false;
  }
  if (contains_any(text, SCOPE_WORDS)) return false;
  if (is_one_of(text, AUTHORITY_ROLES)) return false;
  if (text.size() >= 2 && contains(U"中华人民共和国", text)) return false;
  if (ends_inside_reference(span, index)) return false;
  const std::optional<char32_t> next = char_at(index, span.end);
  if (text.ends_with(U"中心") && next == U'组') return false;
  if (span.source == Source::Ner && next && !text.empty() &&
      is_one_of(std::u32string{text.back(), *next}, SPLIT_PAIRS)) {
    return false;
  }
  if (is_generic_unit_word(text)) return false;
  if (is_generic_body(text)) return false;
  if (in_chars(next, U"街路巷弄") && text.size() < 5) return false;
  if (is_department_name(text) || is_generic_org_reference(text)) return false;
  if (in_chars(next, U"部处科室") && is_department_name(std::u32string(text) + *next)) {
    return false;
  }
  if (span.source != Source::Ner) return true;
  return is_plausible_model_org(span, index, text);
}

bool is_department_name(std::u32string_view text) {
  text = strip_self_prefix(strip_self_prefix(text));
  std::u32string name(text);
  if (name.ends_with(U"部")) {
    std::size_t cut = name.size() - 1;
    while (cut > 0 && in_chars(name[cut - 1], NUMERALS_ONE_TO_TEN)) --cut;
    name.erase(cut, name.size() - 1 - cut);
  }
  const std::u32string_view view = name;
  return std::ranges::any_of(DEPARTMENT_ENDINGS, [&](std::u32string_view ending) {
    return view.ends_with(ending) &&
           is_department_word(view.substr(0, view.size() - ending.size()));
  });
}

bool is_generic_org_reference(std::u32string_view text) {
  while (!text.empty() && in_chars(text.front(), LEADING_LINK_CHARS)) text.remove_prefix(1);
  if (text.empty()) return false;
  if (is_department_name(text) || is_generic_body(text)) return true;
  for (std::u32string_view place : {U"街道", U"镇", U"乡", U"社区", U"村"}) {
    if (text.starts_with(place)) {
      if (is_one_of(text.substr(place.size()), LOCAL_BODIES)) return true;
      break;
    }
  }
  return is_one_of(text, REFERENCE_ORGS);
}

}  // namespace kovra
