/*
 * Assembles the three postal-address patterns as text from place names, character classes and
 * address words, then compiles each once. The district and city patterns share the road, house
 * number and unit tail, so a change there affects both.
 */
#include "rules/address_patterns.h"

#include <string_view>

#include "kovra/text.h"
#include "lexicon/places.h"
#include "rules/address_words.h"

namespace kovra {
namespace {

using address_words::ADDRESS_ENDINGS;
using address_words::ADDRESS_STOP_CHARS;

// 号楼 and 号院 come before 号, since each part must begin with a number or letter: 3号楼2单元 reads as 3号楼
// and 2单元.
constexpr std::string_view UNIT_SUFFIX =
    R"((?:[0-9A-Za-z一二三四五六七八九十\-]+(?:号楼|号院|号|室|栋|幢|楼|层|单元|座|户|房))*)";

// The road, house number and unit parts shared by the district and city patterns.
std::string road_and_number() {
  return road_name_char_class() +
         R"({1,15}?(?:路|街|大道|道|巷|弄|胡同)[0-9一二三四五六七八九十]+号)" +
         std::string(UNIT_SUFFIX);
}

}  // namespace

std::string address_char_class() {
  // The stop characters are subtracted from the class as raw text, so one with a special meaning
  // inside brackets would need escaping.
  return R"([\p{Han}A-Za-z0-9\-#（）()--[)" + to_utf8(ADDRESS_STOP_CHARS) + "]]";
}

std::string road_name_char_class() {
  return R"([\p{Han}0-9--[)" + to_utf8(ADDRESS_STOP_CHARS) + "]]";
}

std::string unit_suffix_pattern() { return std::string(UNIT_SUFFIX); }

std::string region_address_pattern() {
  return "(?:" + std::string(PROVINCES) + "|" + std::string(CITIES) +
         ")(?:省|市|自治区|特别行政区|壮族自治区|回族自治区|维吾尔自治区)?" + address_char_class() +
         "{0,40}?(?:" + std::string(ADDRESS_ENDINGS) + ")" + std::string(UNIT_SUFFIX);
}

std::string district_address_pattern() {
  return address_char_class() + "{1,5}(?:区|县|镇)" + road_and_number();
}

std::string city_address_pattern() {
  const std::string address_char = address_char_class();
  // In 郑州市金水区花园路8号 the optional group takes 金水区, which leaves 花园 as the road name.
  return address_char + "{2,4}(?:市|州|盟)(?:" + address_char + "{1,5}(?:区|县|市|旗))?" +
         road_and_number();
}

const Regex& region_address_regex() {
  static const Regex re = Regex::builtin(region_address_pattern());
  return re;
}

const Regex& district_address_regex() {
  static const Regex re = Regex::builtin(district_address_pattern());
  return re;
}

const Regex& city_address_regex() {
  static const Regex re = Regex::builtin(city_address_pattern());
  return re;
}

}  // namespace kovra
