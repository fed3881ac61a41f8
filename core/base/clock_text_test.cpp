#include "core/base/clock_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>

namespace kova {
namespace {

TEST(ClockOfDouble, RoundsThenWrapsIntoOneDay) {
  struct Case {
    double minutes;
    const char* expected;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {0, "0:00"},
      {5, "0:05"},
      {545, "9:05"},
      {1290, "21:30"},
      {1439, "23:59"},
      {1440, "0:00"},
      {1470, "0:30"},
      {1439.5, "0:00"},  // rounds to 1440 first
      {1439.6, "0:00"},
      {1439.4, "23:59"},
      {0.5, "0:01"},     // halves away from zero
      {-0.5, "23:59"},
      {-0.4, "0:00"},
      {-1, "23:59"},
      {-5, "23:55"},
      {-30, "23:30"},
      {-1440, "0:00"},
      {-1441, "23:59"},
      {2880 + 61, "1:01"},
      {1e15 + 1, "10:41"},  // 1e15 lies 640 minutes past a whole number of days
      {1e300, "0:00"},
      {std::nan(""), "0:00"},
      {inf, "0:00"},
      {-inf, "0:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minutes);
    EXPECT_EQ(Describe::clockOfDouble(c.minutes), c.expected);
  }
}

TEST(ClockOfDouble, EveryMinuteOfTheDayAsPrintfWritesIt) {
  for (int m = 0; m < 1440; ++m) {
    char expected[16];
    std::snprintf(expected, sizeof expected, "%d:%02d", m / 60, m % 60);
    EXPECT_EQ(Describe::clockOfDouble(m), expected) << m;
  }
}

TEST(ClockText, HourAndMinuteInTheCalendarsZone) {
  struct Case {
    const char* zone;
    const char* moment;
    const char* expected;
  };
  const Case cases[] = {
      {"UTC", "2026-03-29T00:05:00Z", "0:05"},
      {"UTC", "2026-03-29T23:59:59.9Z", "23:59"},  // seconds are dropped, not rounded
      {"UTC", "2026-03-29T09:05:30Z", "9:05"},
      {"Europe/Berlin", "2026-03-29T07:30:00Z", "9:30"},
      {"Asia/Tokyo", "2026-03-29T07:30:00Z", "16:30"},
      {"Europe/Berlin", "2026-03-29T00:59:00Z", "1:59"},
      {"Europe/Berlin", "2026-03-29T01:00:00Z", "3:00"},
      {"Europe/Berlin", "2026-10-25T00:30:00Z", "2:30"},
      {"Europe/Berlin", "2026-10-25T01:30:00Z", "2:30"},
      {"Asia/Kolkata", "2026-03-29T18:30:00Z", "0:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.moment);
    std::optional<Calendar> cal = Calendar::named(c.zone);
    ASSERT_TRUE(cal);
    std::optional<Date> moment = parseISO8601(c.moment);
    ASSERT_TRUE(moment);
    EXPECT_EQ(Describe::clockText(*moment, *cal), c.expected);
  }
}

TEST(ClockText, NeverFails) {
  for (double s : {std::nan(""), std::numeric_limits<double>::infinity(), -1e300}) {
    std::string t = Describe::clockText(Date(s), Calendar());
    EXPECT_FALSE(t.empty()) << s;
  }
}

}  // namespace
}  // namespace kova
