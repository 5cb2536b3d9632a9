// The word lists and character sets of the masked-name and dotted-name passes (masked_names.h),
// exact entries in their order. Character sets are texts tested character by character. Constant
// data, safe to read from any thread.
#pragma once

#include <iterator>
#include <string_view>

namespace kovra {

// The character after the mask that shows no name (等 occurs twice).
inline constexpr std::u32string_view MASKED_NAME_STOP_CHARS =
    U"某甲乙丙丁戊称说在于向与和的系是以为因将被对同自已未不也又即从到等及遂则诉辩认经驾持所等均应"
    U"可并亦曾仍再还就才都把给让跟由其之、，。；：（）";
static_assert(MASKED_NAME_STOP_CHARS.size() == 70);

// Words naming a party or role in legal and medical texts; a masked name right after one is
// taken without further evidence.
inline constexpr std::u32string_view MASKED_NAME_LABELS[] = {
    U"原告", U"被告",   U"上诉人", U"申请人",     U"当事人", U"第三人",     U"受害人", U"被害人",
    U"患者", U"负责人", U"经营者", U"委托代理人", U"被告人", U"法定代表人", U"罪犯"};
static_assert(std::size(MASKED_NAME_LABELS) == 15);

// The separators of a transliterated name: U+00B7, U+2022, U+30FB.
inline constexpr std::u32string_view NAME_DOTS = U"·•・";
static_assert(NAME_DOTS.size() == 3);

// Characters used to write minority-language and foreign names (孜, 拉, 巴 and 尔 twice).
inline constexpr std::u32string_view TRANSLIT_CHARS =
    U"阿艾爱安巴拜别波布达丹迪多俄尔法弗伽古哈罕汗合赫胡吉加江杰喀卡克孜库拉莱兰勒力丽莉林玛买麦曼"
    U"米敏木穆纳娜尼努帕热日萨赛沙斯苏塔提图吐托瓦旺乌吾西希夏娅亚伊依尤玉扎再则孜尕卓仁次桑顿珠德"
    U"措琼央拉姆巴特尔其格";
static_assert(TRANSLIT_CHARS.size() == 102);

}  // namespace kovra
