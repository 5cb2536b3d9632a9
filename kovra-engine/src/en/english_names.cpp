#include "en/english_names.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "en/english_name_words.h"
#include "kovra/regex.h"
#include "kovra/text.h"
#include "text/ascii_words.h"
#include "text/span_words.h"

namespace kovra {
namespace {

using span_words::char_at;
using span_words::char_before;
using span_words::in_chars;

// A Capitalised word, optionally joined by a hyphen or an apostrophe to a second part (Jean-Luc).
constexpr std::string_view NAME_WORD = R"([A-Z][a-z]+(?:[-'][A-Z]?[a-z]+)?)";

// The fewest letters of the pinyin word of a bare pair.
constexpr std::size_t kMinPinyinLetters = 4;
// The longest place word; a longer run of letters is no place word.
constexpr std::size_t kMaxPlaceWordLength = 8;
static_assert(std::ranges::all_of(PLACE_WORDS, [](std::string_view w) {
  return w.size() <= kMaxPlaceWordLength;
}));

// The patterns of the name passes, assembled from `NAME_WORD` and compiled once on first use.
const Regex& title_regex() {
  static const Regex re = Regex::builtin(
      R"(\b(?:Mr|Mrs|Ms|Miss|Dr|Prof|Sir|Madam|Mx)\.?[ \t]+((?:)" + std::string(NAME_WORD) +
      R"([ \t]+)?(?:[A-Z]\.[ \t]+)?)" + std::string(NAME_WORD) + ")");
  return re;
}

const Regex& english_label_regex() {
  static const Regex re = Regex::builtin(
      R"((?:(?:Full |Legal |Contact |Client |Patient |Employee |Applicant |Customer )?Name|Contact(?: Person)?|Attn|Attention|Signed by|Signature|Prepared by|Approved by|Dear|From|To|CC|Cc|Passenger|Insured|Beneficiary|Plaintiff|Defendant|Tenant|Landlord|Borrower|Lender)[ \t]*[:：,]?[ \t]+()" +
      std::string(NAME_WORD) + R"((?:[ \t]+(?:[A-Z]\.[ \t]+)?)" + std::string(NAME_WORD) +
      "){1,2})");
  return re;
}

const Regex& bare_pair_regex() {
  static const Regex re = Regex::builtin(R"(\b([A-Z][a-z]{1,11})[ \t]([A-Z][a-z]{1,11})\b)");
  return re;
}

const Regex& chinese_label_regex() {
  static const Regex re = Regex::builtin(
      R"((?:联系人|负责人|姓名|法定代表人|代表|经理|总监|董事|律师|医生|患者|客户|收件人|申请人|被申请人|原告|被告|甲方代表|乙方代表)[ \t]*[:：]?[ \t]*()" +
      std::string(NAME_WORD) + R"((?:[ \t]+)" + std::string(NAME_WORD) + R"(){1,2})|()" +
      std::string(NAME_WORD) + R"((?:[ \t]+)" + std::string(NAME_WORD) +
      R"(){1,2})[ \t]*(?:先生|女士|博士|教授|律师|总|经理))");
  return re;
}

// Word sets for the lookups made on every Capitalised word; built once, read-only afterwards.
template <std::size_t N>
std::unordered_set<std::string_view> word_set(const std::string_view (&words)[N]) {
  return std::unordered_set<std::string_view>(std::begin(words), std::end(words));
}

bool is_given_name(std::string_view word) {
  static const std::unordered_set<std::string_view> set = word_set(GIVEN_NAMES);
  return set.contains(word);
}

bool is_romanised_surname(std::string_view word) {
  static const std::unordered_set<std::string_view> set = word_set(ROMANISED_SURNAMES);
  return set.contains(word);
}

bool is_syllable(std::string_view word) {
  static const std::unordered_set<std::string_view> set = word_set(PINYIN_SYLLABLES);
  return set.contains(word);
}

bool is_place_word(std::string_view word) {
  return std::ranges::find(PLACE_WORDS, word) != std::end(PLACE_WORDS);
}

bool ascii_white(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 0x80 && is_white_space(u);
}

// False when a word of the name, without its trailing "." and ",", is a stop word. Names are
// ASCII text, so white space is looked for among ASCII bytes only.
bool passes_stop_words(std::string_view name) {
  std::size_t i = 0;
  while (i < name.size()) {
    while (i < name.size() && ascii_white(name[i])) ++i;
    const std::size_t start = i;
    while (i < name.size() && !ascii_white(name[i])) ++i;
    std::string_view word = name.substr(start, i - start);
    while (!word.empty() && (word.back() == '.' || word.back() == ',')) word.remove_suffix(1);
    if (!word.empty() && std::ranges::find(NAME_STOP_WORDS, word) != std::end(NAME_STOP_WORDS)) {
      return false;
    }
  }
  return true;
}

std::string_view group_text(std::string_view text, RegexMatch::Group g) {
  return text.substr(g.start, g.end - g.start);
}

void push_person(const TextIndex& index, std::size_t start_byte, std::size_t end_byte,
                 std::vector<Span>& out) {
  const std::uint64_t a = index.char_at_byte(start_byte);
  const std::uint64_t b = index.char_at_byte(end_byte);
  if (a < b) out.push_back(Span{a, b, Kind::Person, Source::Rule});
}

// Pass 1: the name after an English title; no other test.
void detect_titled_names(const TextIndex& index, std::vector<Span>& out) {
  title_regex().for_each(index.text, [&](const RegexMatch& m) {
    const RegexMatch::Group name = m.group(1);
    if (name.matched()) push_person(index, name.start, name.end, out);
  });
}

// Pass 2: a name of two or three words after an English label.
void detect_english_labelled_names(const TextIndex& index, std::vector<Span>& out) {
  english_label_regex().for_each(index.text, [&](const RegexMatch& m) {
    const RegexMatch::Group name = m.group(1);
    if (!name.matched() || !passes_stop_words(group_text(index.text, name))) return;
    push_person(index, name.start, name.end, out);
  });
}

bool blank_or_tab(char32_t c) { return c == U' ' || c == U'\t'; }

// The neighbours of a given-name candidate [s, e): no word character, apostrophe, hyphen, dot
// or underscore right next to it, no ASCII letter or comma as the nearest non-blank character
// before it, no ASCII letter as the nearest non-blank character after it.
bool given_name_neighbours_pass(const TextIndex& index, std::uint64_t s, std::uint64_t e) {
  const auto joins = [](std::optional<char32_t> c) {
    return c && (is_ascii_alnum(*c) || in_chars(*c, U"'-._"));
  };
  if (joins(char_before(index, s)) || joins(char_at(index, e))) return false;
  std::uint64_t p = s;
  while (p > 0 && blank_or_tab(index.chars[p - 1])) --p;
  if (p > 0 && (is_ascii_letter(index.chars[p - 1]) || index.chars[p - 1] == U',')) return false;
  std::uint64_t q = e;
  while (q < index.size() && blank_or_tab(index.chars[q])) ++q;
  return !(q < index.size() && is_ascii_letter(index.chars[q]));
}

bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }

// The end of the run of lower-case ASCII letters at byte `i`.
std::size_t skip_lower(std::string_view text, std::size_t i) {
  while (i < text.size() && is_lower(text[i])) ++i;
  return i;
}

// The end of the `NAME_WORD` that starts at byte `i`, or `i` when none starts there.
std::size_t name_word_end(std::string_view text, std::size_t i) {
  if (i + 1 >= text.size() || !is_upper(text[i]) || !is_lower(text[i + 1])) return i;
  const std::size_t end = skip_lower(text, i + 1);
  if (end >= text.size() || (text[end] != '-' && text[end] != '\'')) return end;
  std::size_t second = end + 1;
  if (second < text.size() && is_upper(text[second])) ++second;
  return second < text.size() && is_lower(text[second]) ? skip_lower(text, second) : end;
}

// Pass 3: a common given name, alone or with a surname that is no stop word or place word.
void detect_given_names(const TextIndex& index, std::vector<Span>& out) {
  const std::string_view text = index.text;
  // Candidate by candidate: a long text has too many to list them all first.
  for_each_given_name_candidate(text, [&](const GivenNameCandidate& c) {
    if (!is_given_name(text.substr(c.start, c.given_end - c.start))) return;
    if (c.surname_end > c.surname_start) {
      const std::string_view word = text.substr(c.surname_start, c.surname_end - c.surname_start);
      if (!passes_stop_words(word) || is_place_word(word)) return;
    }
    const std::uint64_t s = index.char_at_byte(c.start);
    const std::uint64_t e = index.char_at_byte(c.surname_end);
    if (!given_name_neighbours_pass(index, s, e)) return;
    push_person(index, c.start, c.surname_end, out);
  });
}

// One word of a bare pair is a romanised surname, the other a pinyin word of four letters or more.
bool reads_as_romanised_name(std::string_view a, std::string_view b) {
  return (is_romanised_surname(b) && a.size() >= kMinPinyinLetters && is_pinyin_word(a)) ||
         (is_romanised_surname(a) && b.size() >= kMinPinyinLetters && is_pinyin_word(b));
}

// Pass 4: a bare pair of Capitalised words that reads as a romanised Chinese name, unless a place
// word follows, it is one of the excluded pairs, or a word character sits right before it.
void detect_bare_pairs(const TextIndex& index, std::vector<Span>& out) {
  const std::string_view text = index.text;
  bare_pair_regex().for_each(text, [&](const RegexMatch& m) {
    if (!reads_as_romanised_name(group_text(text, m.group(1)), group_text(text, m.group(2)))) {
      return;
    }
    std::size_t q = m.end;
    while (q < text.size() && (text[q] == ' ' || text[q] == '\t' || text[q] == ',')) ++q;
    // One letter more than the longest place word is enough to tell a place word apart.
    if (is_place_word(leading_ascii_letters(text.substr(q, kMaxPlaceWordLength + 1)))) return;
    const std::string_view pair = text.substr(m.start, m.end - m.start);
    if (std::ranges::find(EXCLUDED_BARE_PAIRS, pair) != std::end(EXCLUDED_BARE_PAIRS)) return;
    const std::uint64_t a = index.char_at_byte(m.start);
    const std::optional<char32_t> before = char_before(index, a);
    if (before && (is_ascii_alnum(*before) || *before == U'_')) return;
    push_person(index, m.start, m.end, out);
  });
}

// Pass 5: a name after a Chinese label (group 1) or before a Chinese title (group 2).
void detect_chinese_labelled_names(const TextIndex& index, std::vector<Span>& out) {
  chinese_label_regex().for_each(index.text, [&](const RegexMatch& m) {
    const RegexMatch::Group name = m.group(1).matched() ? m.group(1) : m.group(2);
    if (!name.matched() || !passes_stop_words(group_text(index.text, name))) return;
    push_person(index, name.start, name.end, out);
  });
}

}  // namespace

std::vector<GivenNameCandidate> find_given_name_candidates(std::string_view text) {
  std::vector<GivenNameCandidate> found;
  for_each_given_name_candidate(text, [&](const GivenNameCandidate& c) { found.push_back(c); });
  return found;
}

void for_each_given_name_candidate(std::string_view text,
                                   const std::function<void(const GivenNameCandidate&)>& visit) {
  std::size_t i = 0;
  while (i + 1 < text.size()) {
    if (!is_upper(text[i]) || !is_lower(text[i + 1])) {
      ++i;
      continue;
    }
    GivenNameCandidate c;
    c.start = i;
    c.given_end = skip_lower(text, i + 1);
    c.surname_start = c.surname_end = c.given_end;
    if (c.given_end < text.size() && (text[c.given_end] == ' ' || text[c.given_end] == '\t')) {
      const std::size_t end = name_word_end(text, c.given_end + 1);
      if (end > c.given_end + 1) {
        c.surname_start = c.given_end + 1;
        c.surname_end = end;
      }
    }
    visit(c);
    i = c.surname_end;
  }
}

void detect_english_names(const TextIndex& index, std::vector<Span>& out) {
  detect_titled_names(index, out);
  detect_english_labelled_names(index, out);
  detect_given_names(index, out);
  detect_bare_pairs(index, out);
  detect_chinese_labelled_names(index, out);
}

bool is_pinyin_word(std::string_view word) {
  const std::string lower = ascii_lower(word);
  const std::string_view w = lower;
  for (std::size_t i = 1; i < w.size(); ++i) {
    if (is_syllable(w.substr(0, i)) && is_syllable(w.substr(i))) return true;
  }
  return is_syllable(w);
}

}  // namespace kovra
