// Span plausibility: the entry, the person and address rules and the English non-name test. The
// organisation rules are in org_plausibility.cpp.
#include "engine/plausibility.h"

#include <algorithm>
#include <string>

#include "engine/org_plausibility.h"
#include "engine/plausibility_words.h"
#include "kovra/regex.h"
#include "kovra/text.h"
#include "text/span_words.h"

namespace kovra {
namespace {

using namespace plausibility;
using namespace span_words;

bool is_pure_ascii(std::u32string_view text) {
  return std::ranges::all_of(text, [](char32_t c) { return c < 0x80; });
}

// The order of the tests matters: public figures and form labels drop a span even when its source
// is User, while the language and length tests after the User check apply to detected spans only.
bool is_plausible_person(const Span& span, const TextIndex& index) {
  const std::u32string_view text = span_chars(span, index);
  if (is_one_of(text, PUBLIC_FIGURE_NAMES)) return false;
  // The title must touch the name on either side. Three characters after it are enough for the
  // longest titles in the list.
  if (is_one_of(text, TITLED_FIGURE_NAMES) &&
      (ends_with_any(before(index, span.start, 5), LEADER_TITLES) ||
       starts_with_any(after(index, span.end, 3), LEADER_TITLES))) {
    return false;
  }
  if (contains_any(text, FORM_LABELS)) return false;
  if (span.source == Source::User) return true;
  if (is_pure_ascii(text) && is_english_non_name(text, span.source)) return false;
  // A model finding with fewer than two CJK characters needs a Latin letter to survive, so a lone
  // surname is dropped.
  if (span.source == Source::Ner && count_cjk(text) < 2) {
    return std::ranges::any_of(text, is_ascii_letter);
  }
  return true;
}

// The characters an address label may be followed by before the address itself.
bool is_label_padding(char32_t c) {
  return c == U'\t' || c == U' ' || c == U':' || c == U'：' || c == U'\u3000';
}

// True when the text is nothing but a chain of administrative-unit names (北京市朝阳区).
bool is_region_chain(std::u32string_view text) {
  // The lazy part takes the shortest name before each unit: 北京市朝阳区 splits into 北京市 and 朝阳区. The
  // anchors make one character outside the chain enough to fail.
  static const Regex re = Regex::builtin(
      R"(^(?:[\p{Han}]{1,7}?(?:省|自治区|市|地区|自治州|州|盟|区|县|旗|街道|镇|乡))+$)");
  return re.find(to_utf8(text), 0, false).has_value();
}

// The text with every occurrence of `word` removed.
std::u32string remove_all(std::u32string_view text, std::u32string_view word) {
  // `word` must not be empty, because the scan advances by its length. Text joined by a removal is
  // not searched again.
  std::u32string out;
  std::size_t pos = 0;
  for (std::size_t hit; (hit = text.find(word, pos)) != std::u32string_view::npos;
       pos = hit + word.size()) {
    out.append(text.substr(pos, hit - pos));
  }
  out.append(text.substr(pos));
  return out;
}

bool is_plausible_address(const Span& span, const TextIndex& index) {
  const std::u32string_view text = span_chars(span, index);
  if (span.source != Source::User && char_before(index, span.start) == U'《' &&
      contains_any(text, DOCUMENT_TITLE_WORDS)) {
    return false;
  }
  if (span.source == Source::Ner) {
    if (text.size() < 3) return false;
    // A road facility (高速, 国道, 服务区…) is an address only with a street or a house part.
    if (contains_any(text, ROAD_FACILITY_WORDS) && !contains(remove_all(text, U"公路"), U"路") &&
        !contains_any(text, ROAD_UNIT_WORDS)) {
      // 公路 is removed first because it contains 路 itself: 京沪高速公路 is dropped, while 中山路北段 keeps its
      // street and goes on.
      return false;
    }
  }
  // Eight characters hold the longest label, five, plus up to three of padding.
  std::u32string_view label = before(index, span.start, 8);
  while (!label.empty() && is_label_padding(label.back())) label.remove_suffix(1);
  // A label settles the matter before the content tests below, but not before the title and model
  // tests above.
  if (ends_with_any(label, ADDRESS_LABELS)) return true;
  // The exemption is needed because 阳光小区 also reads as a chain, 阳光小 plus the unit 区.
  if (!ends_with_any(text, AREA_ENDINGS) && is_region_chain(text)) return false;
  if (is_one_of(text, ROOM_NAMES)) return false;
  if (std::ranges::any_of(text, is_ascii_digit) || contains_any(text, ADDRESS_WORDS)) return true;
  // The minimum length refuses a bare word: 长城 fails, 万达城 passes.
  if (text.ends_with(U"城") || ends_with_any(text, PLACE_ENDINGS)) return text.size() >= 3;
  return false;
}

}  // namespace

bool is_plausible_span(const Span& span, const TextIndex& index) {
  if (span.kind != Kind::Person && span.kind != Kind::Address && span.kind != Kind::Org) {
    return true;
  }
  // Must come before the rules, which read the span's characters and its surroundings.
  if (!span_in_text(span, index)) return false;
  switch (span.kind) {
    case Kind::Person:
      return is_plausible_person(span, index);
    case Kind::Address:
      return is_plausible_address(span, index);
    default:
      return is_plausible_org(span, index);
  }
}

bool is_english_non_name(std::u32string_view text, Source source) {
  bool any_word = false;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_white_space(text[i])) ++i;
    if (i == text.size()) break;
    std::size_t end = i;
    while (end < text.size() && !is_white_space(text[end])) ++end;
    any_word = true;
    std::u32string_view word = text.substr(i, end - i);
    while (!word.empty() && !is_ascii_letter(word.front())) word.remove_prefix(1);
    while (!word.empty() && !is_ascii_letter(word.back())) word.remove_suffix(1);
    // Compared lower-cased, character by character, without a lower-cased copy.
    const auto equals_lowered = [&](std::u32string_view stop_word) {
      return stop_word.size() == word.size() &&
             std::ranges::equal(word, stop_word, [](char32_t c, char32_t s) {
               return (c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c) == s;
             });
    };
    // One stop word anywhere is enough: "Thanks, Bob" is trimmed to "Thanks" and matches. A word
    // without letters is trimmed to nothing and matches no entry.
    if (std::ranges::any_of(ENGLISH_STOP_WORDS, equals_lowered)) return true;
    i = end;
  }
  // Reached without a word only when the text is empty or all white space.
  if (!any_word) return true;
  if (source != Source::Ner) return false;
  const auto is_capital = [](char32_t c) { return c >= U'A' && c <= U'Z'; };
  if (!std::ranges::any_of(text, is_capital)) return true;
  // Four capitals or fewer, such as "ABCD", are refused; "ALICE" has five characters and passes,
  // as does "Li" with its small letter.
  if (text.size() < 5) return std::ranges::all_of(text, is_capital);
  return false;
}

}  // namespace kovra
