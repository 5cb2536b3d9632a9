#include "rules/addresses.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "kovra/regex.h"
#include "kovra/text.h"
#include "lexicon/places.h"
#include "rules/address_patterns.h"
#include "rules/address_words.h"
#include "text/span_words.h"

namespace kovra {
namespace {

using namespace address_words;
using span_words::contains_any;
using span_words::count_cjk;
using span_words::in_chars;
using span_words::starts_with_any;

void push_address(std::vector<Span>& out, std::uint64_t start, std::uint64_t end) {
  out.push_back(Span{start, end, Kind::Address, Source::Rule});
}

// The character range [start, end) of a byte range of the text.
struct CharRange {
  std::uint64_t start;
  std::uint64_t end;
};

CharRange char_range(const TextIndex& index, std::size_t byte_start, std::size_t byte_end) {
  return {index.char_at_byte(byte_start), index.char_at_byte(byte_end)};
}

// Where a span starts when it must begin after the last of `stop` found in [from, to): right after
// that character, or `from` when there is none.
std::uint64_t start_after_last(const TextIndex& index, std::uint64_t from, std::uint64_t to,
                               std::u32string_view stop) {
  for (std::uint64_t i = to; i > from; --i) {
    if (in_chars(index.chars[i - 1], stop)) return i;
  }
  return from;
}

// The place-name part that a district or city pattern begins with: up to `longest` address
// characters, then one of `units` (区县镇, or 市州盟).
struct LeadingPart {
  std::u32string_view units;
  std::uint64_t longest;
};

// Where a district or city address starts: after an address label that ends inside its leading
// part (住所地郑州市, 工作地点北京市) and after a function character that joins it to the words
// before (为北京市, 位于朝阳区), as long as two characters stay before the administrative unit
// that ends the place name (于都县 keeps its 于). The unit is looked for up to two characters past
// the leading part, where the place name ends once the words before it are cut (位于广州市).
std::uint64_t address_start(const TextIndex& index, CharRange r, const LeadingPart& lead) {
  const std::u32string_view chars(index.chars);
  std::uint64_t unit = r.start;  // the last unit character in reach
  for (std::uint64_t i = r.start + 1; i <= r.start + lead.longest + 2 && i < r.end; ++i) {
    if (in_chars(chars[i], lead.units)) unit = i;
  }
  const auto leaves_name = [&](std::uint64_t start) { return start + 2 <= unit; };
  std::uint64_t start = r.start;
  for (std::u32string_view label : ADDRESS_LEAD_LABELS) {
    for (std::uint64_t end = r.start + 1; end < unit; ++end) {
      if (end >= label.size() && chars.substr(end - label.size(), label.size()) == label &&
          end > start && leaves_name(end)) {
        start = end;
      }
    }
  }
  for (std::uint64_t i = start; i < unit; ++i) {
    if (in_chars(chars[i], ADDRESS_LEAD_CHARS) && leaves_name(i + 1)) start = i + 1;
  }
  return start;
}

}  // namespace

void detect_postal_addresses(const TextIndex& index, std::vector<Span>& out) {
  const struct {
    const Regex& re;
    std::optional<LeadingPart> lead;
  } patterns[] = {{region_address_regex(), std::nullopt},
                  {district_address_regex(), LeadingPart{U"区县镇", 5}},
                  {city_address_regex(), LeadingPart{U"市州盟", 4}}};
  for (const auto& [re, lead] : patterns) {
    re.for_each(
        index.text,
        [&](const RegexMatch& m) {
          CharRange r = char_range(index, m.start, m.end);
          if (lead) r.start = address_start(index, r, *lead);
          if (r.end - r.start > 5) push_address(out, r.start, r.end);
        },
        false);
  }
}

void detect_residential_compounds(const TextIndex& index, std::vector<Span>& out) {
  static const Regex re = Regex::builtin(
      R"re((?:^|[的在住于位、，。：:\s（(“"《])([\p{Han}]{2,6}?(?:小区|家园|新村|公寓|花园小区)))re");
  re.for_each(index.text, [&](const RegexMatch& m) {
    const RegexMatch::Group g = m.group(1);
    if (!g.matched()) return;
    const CharRange r = char_range(index, g.start, g.end);
    const std::u32string_view name(index.chars.data() + r.start, r.end - r.start);
    const std::size_t k = name.size();
    if (k > 2) {
      for (std::size_t i = 0; i < k - 2; ++i) {
        if (in_chars(name[i], COMPOUND_STOP_CHARS)) return;
      }
    }
    for (std::u32string_view generic : GENERIC_COMPOUNDS) {
      if (name.ends_with(generic) && k <= generic.size() + 1) return;
    }
    push_address(out, r.start, r.end);
  });
}

void detect_village_groups(const TextIndex& index, std::vector<Span>& out) {
  static const Regex re =
      Regex::builtin(R"([\p{Han}]{1,4}村[一二三四五六七八九十\d]{1,3}(?:组|社|队)(?:\d{1,4}号)?)");
  re.for_each(
      index.text,
      [&](const RegexMatch& m) {
        const CharRange r = char_range(index, m.start, m.end);
        const std::uint64_t start = start_after_last(index, r.start, r.end, VILLAGE_STOP_CHARS);
        if (start < r.end && index.chars[start] == U'村') return;
        push_address(out, start, r.end);
      },
      false);
}

void detect_labelled_addresses(const TextIndex& index, std::vector<Span>& out) {
  static const Regex re = Regex::builtin(
      R"((?:户口所在地|户籍所在地|户籍地址|户籍地|现住址|现居住地|现居地|家庭住址|家庭地址|通讯地址|通信地址|联系地址|居住地址|经常居住地|住所地|住址|收货地址|寄件地址|送货地址|办公地点|办公地址|报到地点|集合地点|考场|考点|上课地点|培训地点|会议地点|工作地点)[ \t]*[:：\t][ \t]*([^\t\n，。；;）)、]{3,45}))");
  re.for_each(index.text, [&](const RegexMatch& m) {
    const RegexMatch::Group g = m.group(1);
    if (!g.matched()) return;
    const CharRange r = char_range(index, g.start, g.end);
    std::u32string_view value(index.chars.data() + r.start, r.end - r.start);
    // A line that ends in CR LF ends at the CR: the value before it must still be three
    // characters long, as the pattern asks of a value.
    if (value.ends_with(U'\r') && r.end < index.size() && index.chars[r.end] == U'\n' &&
        value.size() - 1 < 3) {
      return;
    }
    while (!value.empty() && is_white_space(value.back())) value.remove_suffix(1);
    if (value.empty() || count_cjk(value) < 2) return;
    // A value that begins with a place name is an address even where the name begins like a
    // non-value (无锡 and 无).
    const bool place_first =
        starts_with_any(value, PROVINCE_NAMES) || starts_with_any(value, CITY_NAMES);
    if (!place_first && starts_with_any(value, ADDRESS_NON_VALUES)) return;
    const bool has_digit = value.find_first_of(U"0123456789") != std::u32string_view::npos;
    if (!has_digit && !contains_any(value, ADDRESS_VALUE_WORDS)) return;
    push_address(out, r.start, r.start + value.size());
  });
}

void detect_communities(const TextIndex& index, std::vector<Span>& out) {
  static const Regex re =
      Regex::builtin(R"(\p{Han}{2,4}街道\p{Han}{2,4}?社区|\p{Han}{2,4}?路(?:[东西南北中]段)?片区)");
  re.for_each(
      index.text,
      [&](const RegexMatch& m) {
        const CharRange r = char_range(index, m.start, m.end);
        const std::uint64_t examined_end = r.end >= r.start + 4 ? r.end - 4 : r.start;
        const std::uint64_t start =
            start_after_last(index, r.start, examined_end, STREET_STOP_CHARS);
        if (r.end - start > 3) push_address(out, start, r.end);
      },
      false);
}

}  // namespace kovra
