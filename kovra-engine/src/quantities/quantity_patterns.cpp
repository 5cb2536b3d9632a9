/*
 * Builds the patterns for amounts, dates, counts and durations and hands each one out as a shared
 * compiled Regex. An accessor joins vocabulary pieces and raw fragments with assemble, unless its
 * text is fixed, and on_one_line then narrows the white space and compiles the result into a
 * function-local static. Some pieces, such as ARABIC_NUMBER and CURRENCY_UNIT, are bare
 * alternations, so the fragments around them must supply the enclosing group.
 */
#include "quantities/quantity_patterns.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "quantities/quantity_words.h"

namespace kovra::quantity_patterns {
namespace {

// Joins template texts and pieces into one pattern, without anything in between.
std::string assemble(std::initializer_list<std::string_view> parts) {
  std::string pattern;
  for (const std::string_view part : parts) pattern += part;
  return pattern;
}

// White space inside a quantity never reaches the next line: a numeral at the end of one line
// does not join the first word of the next (张三⏎日期 is no duration of 三日).
constexpr std::string_view kSpaceOnLine = R"([\s--[\n\r\x0B\x0C\u{85}\u{2028}\u{2029}]])";

// Compiles `pattern` once with every `\s` kept on one line.
Regex on_one_line(std::string_view pattern) {
  std::string out;
  out.reserve(pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // An escape is read as a pair, so the second half of an escaped backslash is not mistaken for
    // the start of a new escape.
    if (pattern[i] == '\\' && i + 1 < pattern.size()) {
      if (pattern[i + 1] == 's') {
        out += kSpaceOnLine;
      } else {
        out += pattern.substr(i, 2);
      }
      ++i;
      continue;
    }
    out += pattern[i];
  }
  return Regex::builtin(out);
}

}  // namespace

// Money.

const Regex& currency_amount() {
  static const Regex re = on_one_line(assemble(
      {R"((?:人民币|RMB|CNY|USD|US\$|HK\$|￥|¥|\$|€|£)\s*(?:)", ARABIC_NUMBER, R"(|)",
       CHINESE_NUMBER, R"()\s*)", MAGNITUDE, R"(\s*(?:)", CURRENCY_UNIT, R"()?)", JIAO_FEN}));
  return re;
}

// In 10-20万元 the optional range takes -20, and the magnitude 万 is read once, after the last
// number.
const Regex& unit_amount() {
  static const Regex re =
      on_one_line(assemble({R"((?:)", ARABIC_NUMBER, R"()(?:\s*[-~～—至到]\s*(?:)", ARABIC_NUMBER,
                            R"())?\s*)", MAGNITUDE, R"(\s*(?:)", CURRENCY_UNIT, R"())", JIAO_FEN}));
  return re;
}

const Regex& chinese_amount() {
  static const Regex re =
      on_one_line(assemble({CHINESE_NUMBER, R"((?:)", CURRENCY_UNIT, R"())", JIAO_FEN}));
  return re;
}

// Dates.

const Regex& chinese_date() {
  static const Regex re = on_one_line(
      assemble({R"((?:19|20)\d{2}\s*年\s*\d{1,2}\s*月(?:\s*\d{1,2}\s*[日号])?)", TIME_OF_DAY}));
  return re;
}

const Regex& numeric_date() {
  static const Regex re =
      on_one_line(assemble({R"((?:19|20)\d{2}[-/.]\d{1,2}[-/.]\d{1,2})", TIME_OF_DAY}));
  return re;
}

const Regex& chinese_numeral_date() {
  static const Regex re = on_one_line(
      R"([〇零一二三四五六七八九]{4}年[一二三四五六七八九十]{1,2}月(?:[一二三四五六七八九十]{1,3}[日号])?)");
  return re;
}

const Regex& month_day() {
  static const Regex re =
      on_one_line(assemble({R"(\d{1,2}\s*月\s*\d{1,2}\s*[日号])", TIME_OF_DAY}));
  return re;
}

const Regex& dotted_month() {
  // Both month digits are required, so 2023.5 does not match, while 2023.125 yields 2023.12 and
  // needs a check of its neighbours to be rejected.
  static const Regex re = on_one_line(R"((?:19|20)\d{2}\.(?:0[1-9]|1[0-2]))");
  return re;
}

const Regex& english_date() {
  // The outer group puts both word orders between the two word boundaries; each literal blank
  // matches exactly one space.
  static const Regex re =
      on_one_line(assemble({R"(\b(?:\d{1,2}(?:st|nd|rd|th)? )", MONTH_NAME, R"(,? (?:19|20)\d{2}|)",
                            MONTH_NAME, R"( \d{1,2}(?:st|nd|rd|th)?,? (?:19|20)\d{2})\b)"}));
  return re;
}

// Numbers.

const Regex& percentage() {
  static const Regex re = on_one_line(
      assemble({R"([-+]?(?:)", ARABIC_NUMBER, R"()\s*(?:[%％‰]|个百分点|个基点|基点|BP|bp))"}));
  return re;
}

const Regex& fraction_words() {
  static const Regex re =
      on_one_line(R"((?:百分之|千分之|万分之)[零〇一二两三四五六七八九十百点]+)");
  return re;
}

const Regex& large_count() {
  // The count word may follow up to four other Han characters, taken lazily: in 3万多名工人 the gap is
  // 多名工 and the match ends at 人.
  static const Regex re = on_one_line(assemble(
      {R"((?:)", ARABIC_NUMBER,
       R"()(?:多|余)?\s*(?:十万|百万|千万|万亿|万|亿)(?:[\p{Han}]{0,4}?(?:吨|千克|公斤|平方公里|平方米|立方米|千瓦时|千瓦|公里|人次|户|人|个|台|辆|件|套|元))?(?:/[日天月年])?)"}));
  return re;
}

const Regex& measure() {
  // 千瓦时 must stay ahead of 千瓦, or the match in 500千瓦时 would end before 时.
  static const Regex re = on_one_line(assemble(
      {R"((?:)", ARABIC_NUMBER,
       R"()(?:多|余)?\s*(?:平方公里|平方千米|平方米|平米|㎡|立方米|公顷|千瓦时|千瓦|兆瓦|吨|千克|公斤|公里|千米|亩|毫米|厘米|米|斤))"}));
  return re;
}

const Regex& measure_word_count() {
  static const Regex re = on_one_line(
      R"(\d{2,}(?:\.\d+)?(?:多|余)?\s*(?:个社区|个村|个小区|个乡镇|座|个|项|家|户|台|套|件|辆|名|人|次|场|轮|批|笔|份|株|所|条|篇|节|款|间|张|册|吨|处|口|头|床|路|栋|只|棵|匹))");
  return re;
}

const Regex& grouped_number() {
  static const Regex re = on_one_line(R"(\d{1,3}(?:,\d{3})+(?:\.\d+)?)");
  return re;
}

const Regex& english_duration() {
  static const Regex re =
      on_one_line(R"(\b\d+ (?:calendar |working |business )?(?:days|months|years|weeks)\b)");
  return re;
}

// Durations.

const Regex& duration() {
  // For 三个月 the optional 个 first takes that character, finds no unit in 月 alone, and gives it back
  // so that 个月 can match. Weeks need a closing 内, 以内 or 之内, so 两周 alone does not match.
  static const Regex re = on_one_line(assemble(
      {R"((?:\d+(?:\.\d+)?|)", CHINESE_NUMBER,
       R"()\s*(?:个)?\s*(?:(?:工作日|自然日|日历天|日|天|个月|年|小时)(?:内|以内|之内)?|(?:周|星期)(?:内|以内|之内)))"}));
  return re;
}

}  // namespace kovra::quantity_patterns
