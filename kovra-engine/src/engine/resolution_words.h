// The word lists and character sets of span resolution, exact entries in their order (the order
// matters where a pass takes the first entry that fits). Word lists are arrays of words; character
// sets are texts tested character by character. Constant data, safe to read from any thread.
#pragma once

#include <iterator>
#include <string_view>

namespace kovra::resolution {

inline constexpr std::u32string_view ADDRESS_HINT_WORDS[] = {
    U"省", U"市", U"区",   U"县",   U"镇",   U"乡",   U"村",   U"街",   U"道", U"路",
    U"巷", U"弄", U"小区", U"大厦", U"广场", U"花园", U"公寓", U"社区", U"苑"};
static_assert(std::size(ADDRESS_HINT_WORDS) == 19);

inline constexpr std::u32string_view DEPARTMENT_FALSE_PAIRS[] = {
    U"处方", U"处理", U"处置", U"处分", U"处罚", U"处长", U"处于",
    U"处在", U"科长", U"科研", U"科技", U"科学", U"科目", U"室内",
    U"室外", U"室长", U"股份", U"股东", U"股票", U"股权", U"股长"};
static_assert(std::size(DEPARTMENT_FALSE_PAIRS) == 21);

inline constexpr std::u32string_view DEPARTMENT_STOP_CHARS =
    U"的了在是和与及对把被由向给将等也就都又还并但";
static_assert(DEPARTMENT_STOP_CHARS.size() == 22);

inline constexpr std::u32string_view NUMBER_TAIL_STOPS = U"元年月日米平岁人个万次天号层楼期届";
static_assert(NUMBER_TAIL_STOPS.size() == 17);

inline constexpr std::u32string_view ORG_END_WORDS[] = {
    U"办事处", U"委员会", U"人民政府", U"政府", U"法院", U"检察院", U"公司", U"街道", U"局", U"厅"};
static_assert(std::size(ORG_END_WORDS) == 10);

inline constexpr std::u32string_view COMMUNITY_PARENTS[] = {U"街道办事处", U"街道", U"镇人民政府",
                                                            U"乡人民政府"};
static_assert(std::size(COMMUNITY_PARENTS) == 4);

inline constexpr std::u32string_view SITE_WORDS[] = {U"临街门面", U"路段", U"地段", U"片区",
                                                     U"门面",     U"一带", U"沿线"};
static_assert(std::size(SITE_WORDS) == 7);

inline constexpr std::u32string_view FUNCTION_WORD_CHARS =
    U"的是在和与及或说给了把被让从到至往来去于向对为由经将";
static_assert(FUNCTION_WORD_CHARS.size() == 26);

inline constexpr std::u32string_view PARTY_LABELS[] = {U"名称",   U"单位",   U"供应商", U"中标人",
                                                       U"投标人", U"采购人", U"承包人", U"委托人",
                                                       U"申请人", U"机构",   U"公司"};
static_assert(std::size(PARTY_LABELS) == 11);

inline constexpr std::u32string_view BUILDING_NAME_STOPS =
    U"，。、；：！？,.;:的是和与及在于由向给为把被";
static_assert(BUILDING_NAME_STOPS.size() == 24);

inline constexpr std::u32string_view COUNT_UNIT_CHARS =
    U"年月日时分秒元万亿岁人个次天周米%％:：.，,";
static_assert(COUNT_UNIT_CHARS.size() == 23);

inline constexpr std::u32string_view CLAUSE_PUNCTUATION = U"，,。；;";
static_assert(CLAUSE_PUNCTUATION.size() == 5);

inline constexpr std::u32string_view BUILDING_UNIT_CHARS = U"号楼栋幢座区元层室铺房户";
static_assert(BUILDING_UNIT_CHARS.size() == 12);

}  // namespace kovra::resolution
