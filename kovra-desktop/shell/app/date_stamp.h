// Today's date as the file names the application suggests carry it ("映射表-20260101.kvmap"):
// the calendar date at the fixed offset UTC+8, whatever the machine's time zone, so a table saved
// late in the evening in China is named after that evening's date.
//
// Stateless; safe from any thread.
#pragma once

#include <chrono>
#include <string>

namespace kovra {

// The date of `now` at UTC+8 as eight digits: four for the year, two for the month, two for the
// day ("20261217"). Tests pass a fixed time; callers use the default, the system clock.
std::string date_stamp(
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

}  // namespace kovra
