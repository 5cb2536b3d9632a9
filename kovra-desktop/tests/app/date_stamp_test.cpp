#include "app/date_stamp.h"

#include <gtest/gtest.h>

#include <chrono>

namespace kovra {
namespace {

TEST(DateStampTest, IsTheDateAtUtcPlusEight) {
  using namespace std::chrono;
  struct Case {
    sys_days day;
    hours hour;
    minutes minute;
    const char* expected;
  };
  const Case cases[] = {
      {2026y / December / 17, 15h, 59min, "20261217"},  // 23:59 in Beijing
      {2026y / December / 17, 16h, 0min, "20261218"},   // midnight in Beijing
      {1999y / December / 31, 16h, 0min, "20000101"},   // the new year arrives eight hours early
      {2024y / February / 28, 20h, 30min, "20240229"},  // leap day
      {2026y / March / 1, 0h, 0min, "20260301"},
  };
  for (const Case& c : cases) {
    const system_clock::time_point now = c.day + c.hour + c.minute;
    EXPECT_EQ(date_stamp(now), c.expected) << c.expected;
  }
}

}  // namespace
}  // namespace kovra
