// The word lists of the age, ethnic-group and diagnosis passes (labelled_id_passes.h), exact
// entries in their order. Word lists are arrays of words tested with exact comparisons; the
// "|"-separated lists go into patterns unchanged, so their order matters. Constant data, safe to
// read from any thread.
#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

namespace kovra::labelled_ids {

// The number of alternatives of a "|"-separated list.
constexpr std::size_t alternatives(std::string_view list) {
  std::size_t n = 1;
  for (const char c : list) n += c == '|' ? 1 : 0;
  return n;
}

// Words that may follow an age and make it a bound of a range ("18岁以上", "18岁至").
inline constexpr std::u32string_view AGE_RANGE_WORDS[] = {U"以上", U"以下",   U"以内", U"之间",
                                                          U"及以", U"至",     U"到",   U"-",
                                                          U"~",    U"（含）", U"(含)", U"含）"};
static_assert(std::size(AGE_RANGE_WORDS) == 12);

// Words that may precede an age and make it a bound ("不满18岁").
inline constexpr std::u32string_view AGE_COMPARISON_WORDS[] = {
    U"不超过", U"不满",   U"未满", U"超过", U"低于", U"高于",
    U"不低于", U"不高于", U"小于", U"大于", U"在"};
static_assert(std::size(AGE_COMPARISON_WORDS) == 11);

// The 56 ethnic groups, without 族, as one alternation.
inline constexpr std::string_view ETHNIC_GROUPS =
    "汉|蒙古|回|藏|维吾尔|苗|彝|壮|布依|朝鲜|满|侗|瑶|白|土家|哈尼|哈萨克|傣|黎|傈僳|佤|畲|高山|"
    "拉祜|水|东乡|纳西|景颇|柯尔克孜|土|达斡尔|仫佬|羌|布朗|撒拉|毛南|仡佬|锡伯|阿昌|普米|塔吉克|"
    "怒|乌孜别克|俄罗斯|鄂温克|德昂|保安|裕固|京|塔塔尔|独龙|鄂伦春|赫哲|门巴|珞巴|基诺";
static_assert(alternatives(ETHNIC_GROUPS) == 56);

// The endings of a diagnosis, as one alternation (tried in this order).
inline constexpr std::string_view DIAGNOSIS_ENDINGS =
    "综合征|综合症|障碍|感染|梗死|梗塞|骨折|阳性|中风|偏瘫|瘫痪|残疾|携带者|症|病|癌|瘤|炎";
static_assert(alternatives(DIAGNOSIS_ENDINGS) == 18);

}  // namespace kovra::labelled_ids
