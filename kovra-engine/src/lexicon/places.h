// Place vocabularies shared by the address, named-thing and organisation passes: the short forms
// of the 34 provincial divisions and the 51 large cities, exact entries in their order. Each list
// is given twice: as the "|"-separated alternation that patterns embed unchanged (order matters for
// the leftmost-first alternation), and as an array of the same entries for prefix tests. Constant
// data, safe to read from any thread.
#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

namespace kovra {

// Number of entries of a "|"-separated alternation (separators plus one).
constexpr std::size_t alternation_size(std::string_view alternation) {
  std::size_t n = 1;
  for (char c : alternation) n += c == '|' ? 1 : 0;
  return n;
}

inline constexpr std::string_view PROVINCES =
    "北京|天津|上海|重庆|河北|山西|辽宁|吉林|黑龙江|江苏|浙江|安徽|福建|江西|山东|河南|湖北|湖南|"
    "广东|海南|四川|贵州|云南|陕西|甘肃|青海|台湾|内蒙古|广西|西藏|宁夏|新疆|香港|澳门";
static_assert(alternation_size(PROVINCES) == 34);

inline constexpr std::u32string_view PROVINCE_NAMES[] = {
    U"北京",   U"天津", U"上海", U"重庆", U"河北", U"山西", U"辽宁", U"吉林", U"黑龙江",
    U"江苏",   U"浙江", U"安徽", U"福建", U"江西", U"山东", U"河南", U"湖北", U"湖南",
    U"广东",   U"海南", U"四川", U"贵州", U"云南", U"陕西", U"甘肃", U"青海", U"台湾",
    U"内蒙古", U"广西", U"西藏", U"宁夏", U"新疆", U"香港", U"澳门"};
static_assert(std::size(PROVINCE_NAMES) == 34);

inline constexpr std::string_view CITIES =
    "深圳|广州|杭州|南京|苏州|成都|武汉|西安|长沙|郑州|济南|青岛|厦门|福州|合肥|宁波|无锡|东莞|"
    "佛山|大连|沈阳|哈尔滨|长春|昆明|贵阳|南宁|南昌|太原|石家庄|兰州|乌鲁木齐|呼和浩特|海口|三亚|"
    "珠海|温州|绍兴|嘉兴|常州|徐州|烟台|泉州|惠州|中山|洛阳|保定|唐山|潍坊|扬州|台州|金华";
static_assert(alternation_size(CITIES) == 51);

inline constexpr std::u32string_view CITY_NAMES[] = {
    U"深圳", U"广州",   U"杭州", U"南京",     U"苏州",     U"成都", U"武汉", U"西安", U"长沙",
    U"郑州", U"济南",   U"青岛", U"厦门",     U"福州",     U"合肥", U"宁波", U"无锡", U"东莞",
    U"佛山", U"大连",   U"沈阳", U"哈尔滨",   U"长春",     U"昆明", U"贵阳", U"南宁", U"南昌",
    U"太原", U"石家庄", U"兰州", U"乌鲁木齐", U"呼和浩特", U"海口", U"三亚", U"珠海", U"温州",
    U"绍兴", U"嘉兴",   U"常州", U"徐州",     U"烟台",     U"泉州", U"惠州", U"中山", U"洛阳",
    U"保定", U"唐山",   U"潍坊", U"扬州",     U"台州",     U"金华"};
static_assert(std::size(CITY_NAMES) == 51);

}  // namespace kovra
