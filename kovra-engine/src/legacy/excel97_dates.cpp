// Date formats and date texts of Excel 97-2003 workbooks.

#include "legacy/excel97_dates.h"

#include <cmath>
#include <cstdio>

namespace kovra {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// Day 0 of the serial numbers, 1899-12-30, counted from 1970-01-01.
constexpr std::int64_t kSerialEpochFrom1970 = -25569;
// Beyond this many days from day 0 no date lies within the years 1 to 9999.
constexpr std::int64_t kMaxSerialDays = 4'000'000;

struct CivilDate {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

// The proleptic Gregorian date `days` after 1970-01-01 (days may be negative).
CivilDate civil_from_days(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t day_of_era = days - era * 146097;
  const std::int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::int64_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const std::int64_t shifted_month = (5 * day_of_year + 2) / 153;
  const unsigned day = static_cast<unsigned>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
  const unsigned month =
      static_cast<unsigned>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
  return {year_of_era + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool is_date_format(std::uint16_t format_id, std::optional<std::string_view> format_text) {
  if ((format_id >= 14 && format_id <= 22) || (format_id >= 45 && format_id <= 47)) return true;
  if (!format_text) return false;
  const std::string_view text = *format_text;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      const std::size_t close = text.find('"', i + 1);
      if (close == std::string_view::npos) return false;
      i = close;
    } else if (c == '[') {
      const std::size_t close = text.find(']', i + 1);
      if (close == std::string_view::npos) return false;
      i = close;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;  // an escaped character, the width of a character, or the fill character
    } else {
      const char l = lower(c);
      if (l == 'y' || l == 'd' || l == 'h' || l == 's') return true;
    }
  }
  return false;
}

std::optional<std::string> date_time_text(double serial) {
  if (std::isnan(serial)) serial = 0;
  const double whole = std::floor(serial);
  if (whole > static_cast<double>(kMaxSerialDays) || whole < -static_cast<double>(kMaxSerialDays)) {
    return std::nullopt;
  }
  const auto days = static_cast<std::int64_t>(whole);
  const auto seconds =
      static_cast<std::int64_t>(std::round(static_cast<double>(kSecondsPerDay) * (serial - whole)));
  const CivilDate date = civil_from_days(days + kSerialEpochFrom1970);
  if (date.year < 1 || date.year > 9999) return std::nullopt;
  char buffer[32];
  int written = 0;
  if (seconds == 0) {
    written = std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02u",
                            static_cast<long long>(date.year), date.month, date.day);
  } else {
    written = std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02u %02lld:%02lld",
                            static_cast<long long>(date.year), date.month, date.day,
                            static_cast<long long>(seconds / 3600),
                            static_cast<long long>(seconds / 60 % 60));
  }
  return std::string(buffer, static_cast<std::size_t>(written));
}

}  // namespace kovra
