/*
 * Builds the organisation pattern as text from the shared word tables, and answers its character
 * class directly for callers that scan without the regex. The two forms of the class must change
 * together, or scan and pattern would disagree.
 */
#include "orgs/org_patterns.h"

#include <bitset>

#include "kovra/text.h"
#include "orgs/org_words.h"

namespace kovra::orgs {

std::string org_name_char_class() {
  return R"([\p{Han}A-Za-z0-9（）()·--[)" + to_utf8(ORG_NAME_STOP_CHARS) + "]]";
}

std::string org_suffix_alternation() {
  std::string alternation;
  // List order matters: the alternation takes the first suffix that matches, not the longest.
  for (std::u32string_view suffix : ORG_SUFFIXES) {
    if (!alternation.empty()) alternation += '|';
    alternation += to_utf8(suffix);
  }
  return alternation;
}

std::string org_pattern() {
  const std::string name_char = org_name_char_class();
  const std::string suffixes = org_suffix_alternation();
  return name_char + "{2,24}?(?:" + suffixes + ")(?:" + name_char + "{0,12}(?:" + suffixes + "))*";
}

const Regex& org_regex() {
  static const Regex re = Regex::builtin(org_pattern());
  return re;
}

bool is_org_name_char(char32_t c) {
  // Every stop character lies in the Basic Multilingual Plane above ASCII.
  static const std::bitset<0x10000> stops = [] {
    std::bitset<0x10000> set;
    for (const char32_t stop : ORG_NAME_STOP_CHARS) set.set(stop);
    return set;
  }();
  // ASCII is settled here, before the stop table is consulted; above it, stop characters are
  // refused before the Han test could accept them.
  if (c < 0x80) return is_ascii_alnum(c) || c == U'(' || c == U')';
  if (c < 0x10000 && stops.test(c)) return false;
  return c == U'（' || c == U'）' || c == U'·' || is_han_script(c);
}

const Regex& building_number_regex() {
  // Longer words precede their own prefixes: with 号 ahead of 号楼, 3号楼 would match only as 3号.
  static const Regex re = Regex::builtin(R"(\d+(?:号楼|号院|号|楼|层|室|栋|幢|单元))");
  return re;
}

const Regex& numbering_regex() {
  static const Regex re = Regex::builtin(R"(^[（(][一二三四五六七八九十\d]{1,3}[）)])");
  return re;
}

const Regex& year_regex() {
  static const Regex re = Regex::builtin(R"(\d{4}\s?年)");
  return re;
}

const Regex& count_regex() {
  static const Regex re = Regex::builtin(R"(\d+\s?[家个所座])");
  return re;
}

}  // namespace kovra::orgs
