// Which number cells of an Excel 97-2003 workbook hold dates, and how a date reads as text.
//
// A workbook stores a date as a number of days (the serial number) and says it is a date only
// through the cell's number format. As spreadsheet readers commonly do, a number is a date or
// time when its format is one of the built-in date and time formats (ids 14 to 22 and 45 to 47),
// or a format whose text holds a date or time token (y, d, h or s, beside which m is the month
// or the minute) outside quoted text, brackets ([Red], [$-804]) and escaped characters.
//
// Stateless functions; safe to call from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kovra {

// Whether a number shown with format `format_id`, whose text is `format_text` when the workbook
// defines one, is a date or time.
bool is_date_format(std::uint16_t format_id, std::optional<std::string_view> format_text);

// The days between the 1904 date system's day 0 (1904-01-01) and the 1900 system's (1899-12-30).
inline constexpr double kDate1904Offset = 1462;

// The text of the date-time serial number `serial` in the 1900 date system (day 0 is
// 1899-12-30; a 1904 serial plus kDate1904Offset): "2023-03-15" when the time of day rounds to
// 0 seconds, else "2023-03-15 12:00" (hours and minutes; a time that rounds to a whole day shows
// as hour 24). Not-a-number reads as day 0. Nothing when the date falls outside the years 1 to
// 9999.
std::optional<std::string> date_time_text(double serial);

}  // namespace kovra
