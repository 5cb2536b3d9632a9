// The seventeen compiled patterns of the quantity pass, one accessor each. Eleven are assembled
// from the pieces of quantity_words.h, six are fixed texts. Each is compiled on its first use (a
// thread-safe one-time initialisation), kept for the life of the process and only read after
// that; a pattern that does not compile ends the process with "bad regex".
#pragma once

#include "kovra/regex.h"

namespace kovra::quantity_patterns {

// Money.
const Regex& currency_amount();  // a currency word or sign, then an amount; the unit optional
const Regex& unit_amount();      // an amount or range of amounts, then a required currency unit
const Regex& chinese_amount();   // Chinese numerals, then a required currency unit

// Dates.
const Regex& chinese_date();          // 2024年3月5日, the day optional, then a time of day
const Regex& numeric_date();          // 2024-3-5, 2024/03/05, 2024.3.5, then a time of day
const Regex& chinese_numeral_date();  // 二〇二四年三月五日, the day optional
const Regex& month_day();             // 3月5日, then a time of day
const Regex& dotted_month();          // 2023.12
const Regex& english_date();          // 5th March 2024, March 5, 2024

// Numbers, in the order the number pass runs them.
const Regex& percentage();          // 12.5%, -3 个百分点, 25bp
const Regex& fraction_words();      // 百分之三十
const Regex& large_count();         // 3万人, 2亿元, 5万吨/年
const Regex& measure();             // 120平方米, 3.5公里
const Regex& measure_word_count();  // 12个, 30多家 (two digits or more)
const Regex& grouped_number();      // 1,234,567.89
const Regex& english_duration();    // 30 working days

// Durations.
const Regex& duration();  // 30日内, 三个月, 5年, 两周内

}  // namespace kovra::quantity_patterns
