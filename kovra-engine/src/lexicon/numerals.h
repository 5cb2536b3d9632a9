// The sets of Chinese numeral characters the detectors and the span checks test against. Each set
// keeps the contents its users were written for; the names say which numerals each holds.
// Constant data, safe to read from any thread.
#pragma once

#include <string_view>

namespace kovra {

// Every character of a Chinese number: plain and financial digits, units up to 亿, 〇 and 两, in
// the order of the number class of the quantity patterns.
inline constexpr std::u32string_view CHINESE_NUMBER_CHARS =
    U"零〇一二两三四五六七八九十百千万亿壹贰叁肆伍陆柒捌玖拾佰仟萬";
static_assert(CHINESE_NUMBER_CHARS.size() == 30);

// The numerals one to ten (a floor number such as 十二楼).
inline constexpr std::u32string_view NUMERALS_ONE_TO_TEN = U"一二三四五六七八九十";
static_assert(NUMERALS_ONE_TO_TEN.size() == 10);

// The plain numerals of an everyday count: one to ten, 百, 千, 万, 零 and 两.
inline constexpr std::u32string_view PLAIN_NUMERAL_CHARS = U"一二三四五六七八九十百千万零两";
static_assert(PLAIN_NUMERAL_CHARS.size() == 15);

// The numerals that carry a digit value, plain and financial (a run must hold one to be a number).
inline constexpr std::u32string_view DIGIT_NUMERAL_CHARS =
    U"一二两三四五六七八九十零〇壹贰叁肆伍陆柒捌玖拾";
static_assert(DIGIT_NUMERAL_CHARS.size() == 23);

// The numerals that make an amount on their own (十元, 拾元).
inline constexpr std::u32string_view LONE_AMOUNT_NUMERAL_CHARS = U"十百千万亿拾佰仟萬";
static_assert(LONE_AMOUNT_NUMERAL_CHARS.size() == 9);

}  // namespace kovra
