// The passes of the quantity detector, in the order `detect_quantities` runs them. Each scans the
// whole text and only appends Rule spans to `out`; none reads the spans already there.
#pragma once

#include <vector>

#include "kovra/kinds.h"
#include "kovra/text.h"

namespace kovra {

// Amounts after a currency word or sign, and amounts (or ranges) before a currency unit: Money.
void detect_money_amounts(const TextIndex& index, std::vector<Span>& out);

// Amounts in Chinese numerals before a currency unit (十元, 贰仟元整): Money. A run of magnitude
// characters alone (百万元) and a single numeral other than 十, 百, 千, 万, 亿 and their formal
// forms (三元) are not amounts; nor is anything right after "第".
void detect_chinese_money(const TextIndex& index, std::vector<Span>& out);

// Dotted year and month (2023.12), unless it reads as an amount, a percentage or part of a longer
// number: Date.
void detect_dotted_months(const TextIndex& index, std::vector<Span>& out);

// English dates with the day before or after the month name, then the year: Date.
void detect_english_dates(const TextIndex& index, std::vector<Span>& out);

// Chinese, numeric, Chinese-numeral and month-and-day dates, with a time of day where one
// follows: Date.
void detect_calendar_dates(const TextIndex& index, std::vector<Span>& out);

// Percentages, fraction words, large counts, measures, counts with measure words,
// thousands-grouped numbers and English durations: Number.
void detect_numbers(const TextIndex& index, std::vector<Span>& out);

// Durations in days, months, years, hours and weeks: Number. A year (2024年) and a day of a date
// (3月5日) are not durations; a short bare one (三天) needs a deadline word before it.
void detect_durations(const TextIndex& index, std::vector<Span>& out);

// Amount cells of tab-separated tables under a column whose header names money: Money.
void detect_money_columns(const TextIndex& index, std::vector<Span>& out);

}  // namespace kovra
