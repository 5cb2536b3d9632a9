#include "orgs/org_patterns.h"

#include "kovra/text.h"
#include "orgs/org_words.h"

namespace kovra::orgs {

std::string org_name_char_class() {
  return R"([\p{Han}A-Za-z0-9（）()·--[)" + to_utf8(ORG_NAME_STOP_CHARS) + "]]";
}

std::string org_suffix_alternation() {
  std::string alternation;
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

const Regex& org_name_run_regex() {
  static const Regex re = Regex::builtin(org_name_char_class() + "+");
  return re;
}

const Regex& building_number_regex() {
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
