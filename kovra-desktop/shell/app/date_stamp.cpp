// The date at UTC+8, in eight digits.
#include "app/date_stamp.h"

#include <cstdio>

namespace kovra {

std::string date_stamp(std::chrono::system_clock::time_point now) {
  using namespace std::chrono;
  const year_month_day date{floor<days>(now + hours(8))};
  char digits[16];
  std::snprintf(digits, sizeof digits, "%04d%02u%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return digits;
}

}  // namespace kovra
