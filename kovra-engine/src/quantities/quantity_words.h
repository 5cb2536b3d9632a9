// The vocabulary of the quantity pass: the pattern pieces that the money, date, number and
// duration patterns are assembled from (inserted unchanged; order inside an alternation matters,
// since alternation is leftmost-first), the words that make a table cell a money column header,
// and the words that make a bare duration count. Constant data, safe to read from any thread.
#pragma once

#include <iterator>
#include <string_view>

namespace kovra {

// Pattern pieces.
inline constexpr std::string_view ARABIC_NUMBER =
    R"(\d{1,3}(?:[,，]\d{3})+(?:\.\d+)?|\d+(?:\.\d+)?)";
inline constexpr std::string_view CHINESE_NUMBER =
    R"([零〇一二两三四五六七八九十百千万亿壹贰叁肆伍陆柒捌玖拾佰仟萬]+)";
inline constexpr std::string_view MAGNITUDE = R"((?:十万|百万|千万|万亿|十|百|千|万|亿)?)";
inline constexpr std::string_view CURRENCY_UNIT =
    R"(元|圆|块钱|美元|美金|港元|港币|欧元|日元|英镑|韩元|澳元|加元|新台币|卢布)";
inline constexpr std::string_view JIAO_FEN =
    R"((?:[零壹贰叁肆伍陆柒捌玖一二三四五六七八九]角)?(?:[零壹贰叁肆伍陆柒捌玖一二三四五六七八九]分)?(?:整|正)?)";
inline constexpr std::string_view TIME_OF_DAY =
    R"((?:\s*\d{1,2}[:：]\d{2}(?:[:：]\d{2})?|\s*\d{1,2}\s*[时点](?:\s*\d{1,2}\s*分)?(?:\s*\d{1,2}\s*秒)?)?)";
inline constexpr std::string_view MONTH_NAME =
    R"((?:Jan(?:uary)?|Feb(?:ruary)?|Mar(?:ch)?|Apr(?:il)?|May|June?|July?|Aug(?:ust)?|Sep(?:t(?:ember)?)?|Oct(?:ober)?|Nov(?:ember)?|Dec(?:ember)?)\.?)";

// A table cell of at most 16 characters holding one of these heads a money column.
inline constexpr std::u32string_view MONEY_HEADER_WORDS[] = {
    U"金额", U"（元）", U"(元)", U"元)",  U"元）", U"价格", U"单价", U"总价", U"报价",
    U"费用", U"收入",   U"支出", U"成本", U"余额", U"工资", U"薪资", U"薪酬", U"奖金",
    U"合计", U"小计",   U"总额", U"营收", U"利润", U"预算", U"价款", U"货款"};
static_assert(std::size(MONEY_HEADER_WORDS) == 26);

// A bare duration such as 三天 counts only after one of these words (within 12 characters).
inline constexpr std::u32string_view DURATION_CONTEXT_WORDS[] = {
    U"期限", U"有效期", U"提前", U"期满", U"届满",   U"之日起", U"后",
    U"内",   U"逾期",   U"延期", U"宽限", U"工作日", U"为期",   U"期为"};
static_assert(std::size(DURATION_CONTEXT_WORDS) == 14);

}  // namespace kovra
