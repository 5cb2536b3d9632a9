/*
 * Derives a likely short form from a full organisation name by cutting pieces off a working copy
 * until the distinctive core is left. The steps build on each other: the legal form is matched and
 * a cheap test passed before any pattern runs, then brackets, legal form, leading regions and
 * trailing trade words go in that order. The final checks look at the core alone and against the
 * full name, and turn down cores that are too short, too long or too general. The patterns and the
 * region list are function-local statics, built on first use and only read afterwards.
 */
#include "aliases/org_short_names.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>

#include "aliases/alias_words.h"
#include "aliases/region_prefixes.h"
#include "kovra/regex.h"
#include "kovra/text.h"
#include "text/span_words.h"

namespace kovra {
namespace {

using span_words::ends_with_any;
using span_words::is_one_of;

// Shortest and longest short name, in characters.
constexpr std::size_t kShortestShortName = 2;
constexpr std::size_t kLongestShortName = 6;
// How much shorter than the full name a short name must be, in characters.
constexpr std::size_t kLeastCut = 4;

const Regex& parenthesised() {
  static const Regex re = Regex::builtin(R"([（(][^）)]*[）)])");
  return re;
}

const Regex& leading_division() {
  static const Regex re =
      Regex::builtin(R"(^[\p{Han}]{1,6}?(?:省|市|自治区|自治州|地区|区|县|旗|镇|乡))");
  return re;
}

// The name with every bracketed part removed.
std::u32string without_parentheses(std::u32string_view name) {
  // Matches are byte offsets into the UTF-8 text, so the pieces between them are collected as
  // bytes and decoded once at the end.
  const std::string text = to_utf8(name);
  std::string kept;
  std::size_t from = 0;
  parenthesised().for_each(
      text,
      [&](const RegexMatch& m) {
        kept.append(text, from, m.start - from);
        from = m.end;
      },
      false);
  kept.append(text, from);
  return decode_utf8(kept);
}

// Cuts the leading region names and divisions off `core`, repeatedly, until nothing changes.
void cut_regions(std::u32string& core) {
  // Each pass either shortens the core or returns, so the loop ends. A listed region is cut
  // whatever remains, even nothing; the length check in short_name_of_org then rejects the result.
  const std::vector<std::u32string>& regions = region_prefixes();
  while (true) {
    const auto region = std::find_if(regions.begin(), regions.end(), [&](const std::u32string& r) {
      return std::u32string_view(core).starts_with(r);
    });
    if (region != regions.end()) {
      core.erase(0, region->size());
      // At most one unit goes with its region: 深圳市华星 loses 深圳, then 市. Without this step 市 would
      // stay at the front, because the division pattern needs a Han character before the unit.
      for (const std::u32string_view unit : {U"省", U"市", U"自治区", U"地区", U"州", U"盟"}) {
        if (std::u32string_view(core).starts_with(unit)) {
          core.erase(0, unit.size());
          break;
        }
      }
      continue;
    }
    const std::string text = to_utf8(core);
    const std::optional<RegexMatch> division = leading_division().find(text, 0, false);
    if (!division) return;
    // The match end is in bytes while the core is counted in characters, so the matched text is
    // measured again. A division is cut only if two characters remain.
    const std::size_t cut = utf8_length(std::string_view(text).substr(0, division->end));
    if (core.size() - cut < 2) return;
    core.erase(0, cut);
  }
}

// Cuts the longest word of trade off the end of `core`, repeatedly, while at least two
// characters would remain.
void cut_industry_words(std::u32string& core) {
  while (true) {
    std::size_t longest = 0;
    for (const std::u32string_view word : INDUSTRY_WORDS) {
      if (word.size() > longest && std::u32string_view(core).ends_with(word)) {
        longest = word.size();
      }
    }
    // Only the longest match is considered: if cutting it would leave fewer than two characters,
    // the loop stops without trying a shorter word. A core that is just 技术 therefore survives here
    // and is rejected later as a word of trade.
    if (longest == 0 || core.size() - longest < 2) return;
    core.erase(core.size() - longest);
  }
}

bool may_have_short_name(std::u32string_view name) {
  const std::vector<std::u32string>& regions = region_prefixes();
  return std::any_of(regions.begin(), regions.end(),
                     [&](const std::u32string& r) { return name.starts_with(r); }) ||
         name.find_first_of(U"省市区县") != std::u32string_view::npos ||
         ends_with_any(name, std::initializer_list<std::u32string_view>{U"有限公司",
                                                                        U"有限责任公司", U"集团"});
}

}  // namespace

const std::vector<std::u32string>& region_prefixes() {
  static const std::vector<std::u32string> regions = [] {
    std::vector<std::u32string> out;
    std::string_view rest = REGION_PREFIX_TEXT;
    while (!rest.empty()) {
      const std::size_t feed = rest.find('\n');
      const std::string_view line = rest.substr(0, feed);
      rest = feed == std::string_view::npos ? std::string_view{} : rest.substr(feed + 1);
      if (line.empty() || line.front() == '#') continue;
      const std::u32string chars = decode_utf8(line);
      std::size_t i = 0;
      while (i < chars.size()) {
        while (i < chars.size() && is_white_space(chars[i])) ++i;
        const std::size_t start = i;
        while (i < chars.size() && !is_white_space(chars[i])) ++i;
        if (i > start) out.push_back(chars.substr(start, i - start));
      }
    }
    // Longest first lets the first prefix hit in cut_regions be the longest one, such as 海南州
    // before 海南.
    std::stable_sort(out.begin(), out.end(), [](const std::u32string& a, const std::u32string& b) {
      return a.size() > b.size();
    });
    return out;
  }();
  return regions;
}

std::optional<std::u32string> short_name_of_org(std::u32string_view name) {
  const auto legal_form =
      std::find_if(std::begin(LEGAL_FORM_SUFFIXES), std::end(LEGAL_FORM_SUFFIXES),
                   [&](std::u32string_view form) { return name.ends_with(form); });
  if (legal_form == std::end(LEGAL_FORM_SUFFIXES)) return std::nullopt;
  if (!may_have_short_name(name)) return std::nullopt;

  std::u32string core = without_parentheses(name);
  // Removing the brackets may have taken the legal form along, so it is cut only if the core still
  // ends with it.
  if (std::u32string_view(core).ends_with(*legal_form))
    core.erase(core.size() - legal_form->size());
  cut_regions(core);
  cut_industry_words(core);

  if (core.size() < kShortestShortName || core.size() > kLongestShortName) return std::nullopt;
  // The length is compared with the full name, brackets included: 深圳市华星光电技术有限公司 has 13 characters
  // and 华星 has 2, so 13 is at least 2 + 4 and the name passes.
  if (name.size() < core.size() + kLeastCut) return std::nullopt;
  if (!std::all_of(core.begin(), core.end(),
                   [](char32_t c) { return is_han(c) || is_ascii_alnum(c); })) {
    return std::nullopt;
  }
  if (is_one_of(core, region_prefixes()) || is_one_of(core, INDUSTRY_WORDS) ||
      is_one_of(core, GENERIC_PARTY_WORDS)) {
    return std::nullopt;
  }
  return core;
}

}  // namespace kovra
