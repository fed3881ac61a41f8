#include "core/base/date.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace kova {
namespace {

struct ParseCase {
  const char* text;
  std::optional<double> expected;  // seconds since the reference moment
};

TEST(ParseISO8601, ReadsZonesFractionsAndRefusesMalformedTexts) {
  const ParseCase cases[] = {
      {"2001-01-01T00:00:00Z", 0.0},
      {"2026-12-17T09:00:00Z", 819190800.0},
      {"2026-03-29T09:00:00+02:00", 796460400.0},
      {"2026-03-29T09:00:00+0200", 796460400.0},
      {"2026-03-29T07:00:00-00:00", 796460400.0},
      {"2026-03-29T02:00:00-05:00", 796460400.0},
      {"2026-03-29T12:30:00+05:30", 796460400.0},
      {"1970-01-01T00:00:00Z", -978307200.0},
      {"0001-01-01T00:00:00Z", -63113904000.0},
      {"9999-12-31T23:59:59Z", 252423993599.0},
      {"2024-02-29T12:00:00Z", 730900800.0},
      {"2001-01-01T00:00:00.5Z", 0.5},
      {"2001-01-01T00:00:00.125+00:00", 0.125},
      {"2000-12-31T23:59:59.75Z", -0.25},
      // No zone designator: the moment is unknown.
      {"2026-12-17T09:00:00", std::nullopt},
      {"2026-12-17T09:00:00.5", std::nullopt},
      // Fields out of range.
      {"2026-02-30T09:00:00Z", std::nullopt},
      {"2026-02-29T09:00:00Z", std::nullopt},
      {"2026-13-01T09:00:00Z", std::nullopt},
      {"2026-00-10T09:00:00Z", std::nullopt},
      {"2026-01-00T09:00:00Z", std::nullopt},
      {"2026-12-17T24:00:00Z", std::nullopt},
      {"2026-12-17T09:60:00Z", std::nullopt},
      {"2026-12-31T23:59:60Z", std::nullopt},  // leap seconds are refused
      {"0000-12-17T09:00:00Z", std::nullopt},
      {"2026-12-17T09:00:00+24:00", std::nullopt},
      {"2026-12-17T09:00:00+02:60", std::nullopt},
      // Shapes that are not the internet form.
      {"", std::nullopt},
      {" 2026-12-17T09:00:00Z", std::nullopt},
      {"2026-12-17T09:00:00Z ", std::nullopt},
      {"2026-12-17 09:00:00Z", std::nullopt},
      {"2026-12-17t09:00:00Z", std::nullopt},
      {"2026-12-17T09:00:00z", std::nullopt},
      {"2026-12-17", std::nullopt},
      {"2026-12-17T09:00Z", std::nullopt},
      {"2026-12-17T09:00:00.Z", std::nullopt},
      {"2026-12-17T09:00:00+2", std::nullopt},
      {"2026-12-17T09:00:00+02:0", std::nullopt},
      {"2026-12-17T09:00:00+02:00:00", std::nullopt},
      {"2026-12-17T09:00:00ZZ", std::nullopt},
      {"+2026-12-17T09:00:00Z", std::nullopt},
      {"26-12-17T09:00:00Z", std::nullopt},
      {"2026-1-17T09:00:00Z", std::nullopt},
      {"2026-12-17T9:00:00Z", std::nullopt},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.text);
    std::optional<Date> got = parseISO8601(c.text);
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
      EXPECT_EQ(got->sinceReference, *c.expected);
    }
  }
}

TEST(ParseISO8601, KeepsFineFractions) {
  std::optional<Date> d = parseISO8601("2026-12-17T09:00:00.123456Z");
  ASSERT_TRUE(d);
  EXPECT_NEAR(d->sinceReference - 819190800.0, 0.123456, 1e-6);
  // Many digits are read, not refused.
  d = parseISO8601("2001-01-01T00:00:00.000000000001Z");
  ASSERT_TRUE(d);
  EXPECT_GT(d->sinceReference, 0.0);
  EXPECT_LT(d->sinceReference, 1e-9);
}

TEST(FormatISO8601, WritesWholeUTCSeconds) {
  struct Case {
    double sinceReference;
    const char* expected;
  };
  const Case cases[] = {
      {0, "2001-01-01T00:00:00Z"},
      {819190800.0, "2026-12-17T09:00:00Z"},
      {819190800.999, "2026-12-17T09:00:00Z"},
      {-0.25, "2000-12-31T23:59:59Z"},  // rounding toward the past, not toward zero
      {-978307200.0, "1970-01-01T00:00:00Z"},
      {730900800.0, "2024-02-29T12:00:00Z"},
      {-63113904000.0, "0001-01-01T00:00:00Z"},
      {252423993599.5, "9999-12-31T23:59:59Z"},
      // Moments that no four-digit year holds are written at the nearest end of the range, and
      // a NaN as the reference moment, so the text always reads back.
      {1e300, "9999-12-31T23:59:59Z"},
      {-std::numeric_limits<double>::infinity(), "0001-01-01T00:00:00Z"},
      {std::nan(""), "2001-01-01T00:00:00Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(formatISO8601(Date(c.sinceReference)), c.expected);
  }
}

TEST(FormatISO8601, ReadsBackWhatItWrites) {
  for (double s : {0.0, 1.0, -1.0, 796460400.0, 252423993599.0, -63113904000.0, 123456789.0}) {
    std::optional<Date> back = parseISO8601(formatISO8601(Date(s)));
    ASSERT_TRUE(back) << s;
    EXPECT_EQ(back->sinceReference, s);
  }
}

TEST(DateSystemClock, KeepsMicrosecondsBothWays) {
  using namespace std::chrono;
  const system_clock::time_point cases[] = {
      system_clock::time_point(seconds(978307200) + microseconds(250000)),
      system_clock::time_point(seconds(1798000000) + microseconds(123456)),
      system_clock::time_point(seconds(-1000) + microseconds(999999)),
      system_clock::time_point(microseconds(-1)),
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(duration_cast<microseconds>(t.time_since_epoch()).count());
    Date d = Date::fromSystem(t);
    EXPECT_NEAR(d.sinceUnixEpoch(), duration_cast<duration<double>>(t.time_since_epoch()).count(),
                1e-6);
    EXPECT_EQ(duration_cast<microseconds>(d.toSystem().time_since_epoch()),
              duration_cast<microseconds>(t.time_since_epoch()));
  }
  EXPECT_EQ(Date::fromSystem(cases[0]).sinceReference, 0.25);
}

TEST(DateSystemClock, HoldsMomentsBeyondTheClockAtItsEnds) {
  using namespace std::chrono;
  // The system clock spans only a few centuries; beyond it the conversion must stay defined.
  auto far = Date(1e18).toSystem();
  auto early = Date(-1e18).toSystem();
  EXPECT_GT(far, Date(1e9).toSystem());
  EXPECT_LT(early, Date(-1e9).toSystem());
  EXPECT_EQ(Date(std::numeric_limits<double>::infinity()).toSystem(), far);
  EXPECT_EQ(Date(std::nan("")).toSystem(), Date(0).toSystem());
}

TEST(DateSystemClock, NowIsTheSystemClock) {
  auto before = std::chrono::system_clock::now();
  Date now = Date::now();
  auto after = std::chrono::system_clock::now();
  EXPECT_GE(now.toSystem() + std::chrono::microseconds(1), before);
  EXPECT_LE(now.toSystem(), after + std::chrono::microseconds(1));
}

}  // namespace
}  // namespace kova

TEST(DateEnds, AreTheFirstDaysOfYears4001And1) {
  EXPECT_EQ(kova::formatISO8601(kova::Date::distantFuture()), "4001-01-01T00:00:00Z");
  EXPECT_EQ(kova::formatISO8601(kova::Date::distantPast()), "0001-01-01T00:00:00Z");
}
