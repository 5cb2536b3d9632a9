// The word lists and character sets of the address passes (addresses.h), exact entries in their
// order. "|"-separated lists are alternations that the patterns embed unchanged (order matters);
// character sets are texts tested character by character; word lists are arrays. The province and
// city names are in places.h. Constant data, safe to read from any thread.
#pragma once

#include <iterator>
#include <string_view>

#include "lexicon/places.h"

namespace kovra::address_words {

// Words that can end a postal address.
inline constexpr std::string_view ADDRESS_ENDINGS =
    "号|室|栋|幢|楼|层|单元|座|村|组|院|小区|苑|大厦|广场|花园|公寓|中心|园区";
static_assert(alternation_size(ADDRESS_ENDINGS) == 19);

// Characters that cannot occur inside a postal address: particles, pronouns, verbs of sending
// and calling, and punctuation.
inline constexpr std::u32string_view ADDRESS_STOP_CHARS =
    U"的是在和与说给我你他她了吗呢吧把被让从到住址寄送往至来去请电话手机联系，。、；：！？";
static_assert(ADDRESS_STOP_CHARS.size() == 42);

// Pronouns, demonstratives and function words that cannot begin a compound name.
inline constexpr std::u32string_view COMPOUND_STOP_CHARS =
    U"该这那们的是了由向从按为保过现动示少施聘我你他她其各本此每些个";
static_assert(COMPOUND_STOP_CHARS.size() == 31);

// Phrases that name no particular residential compound.
inline constexpr std::u32string_view GENERIC_COMPOUNDS[] = {U"该小区",   U"本小区",   U"这个小区",
                                                            U"老小区",   U"新小区",   U"各小区",
                                                            U"高档小区", U"居民小区", U"住宅小区"};
static_assert(std::size(GENERIC_COMPOUNDS) == 9);

// Characters that precede a village name rather than belong to it.
inline constexpr std::u32string_view VILLAGE_STOP_CHARS =
    U"住居在到于从是位家民户的了和与及向往去来为该本同原现";
static_assert(VILLAGE_STOP_CHARS.size() == 26);

// Values after an address label that mean no address is given.
inline constexpr std::u32string_view ADDRESS_NON_VALUES[] = {
    U"无", U"同上", U"见附件", U"暂无", U"待定", U"线上", U"腾讯会议", U"同户籍地"};
static_assert(std::size(ADDRESS_NON_VALUES) == 8);

// Words of which a labelled address value must contain one, unless it holds an ASCII digit.
inline constexpr std::u32string_view ADDRESS_VALUE_WORDS[] = {
    U"省",   U"市",   U"区",   U"县",   U"镇",   U"乡",   U"街道", U"路",   U"街", U"巷",
    U"弄",   U"村",   U"组",   U"号",   U"楼",   U"栋",   U"幢",   U"单元", U"室", U"校区",
    U"小区", U"社区", U"花园", U"公寓", U"大厦", U"广场", U"园",   U"苑",   U"教"};
static_assert(std::size(ADDRESS_VALUE_WORDS) == 29);

// Characters that precede a sub-district or road name rather than belong to it (the village
// stop characters and "、对完成").
inline constexpr std::u32string_view STREET_STOP_CHARS =
    U"住居在到于从是位家民户的了和与及向往去来为该本同原现、对完成";
static_assert(STREET_STOP_CHARS.size() == 30);

// Labels that may stand right before a postal address without a colon, in which a district or
// city pattern can begin (住所地郑州市…, 工作地点北京市…): the address starts after them. The
// labels of the labelled-address pass and the short ones (地址, 地点, 位于 …).
inline constexpr std::u32string_view ADDRESS_LEAD_LABELS[] = {
    U"户口所在地", U"户籍所在地", U"户籍地址", U"户籍地",   U"现住址",   U"现居住地", U"现居地",
    U"家庭住址",   U"家庭地址",   U"通讯地址", U"通信地址", U"联系地址", U"居住地址", U"经常居住地",
    U"住所地",     U"住址",       U"收货地址", U"寄件地址", U"送货地址", U"办公地点", U"办公地址",
    U"报到地点",   U"集合地点",   U"上课地点", U"培训地点", U"会议地点", U"工作地点", U"地址",
    U"地点",       U"住所",       U"所在地",   U"位于",     U"地处"};
static_assert(std::size(ADDRESS_LEAD_LABELS) == 33);

// Function characters that join a postal address to the words before it (为, 于, 系 …): a
// district or city pattern that begins with one starts after it.
inline constexpr std::u32string_view ADDRESS_LEAD_CHARS = U"为于系即及向由";

}  // namespace kovra::address_words
