/*
 * Checks the number, weekday and date helpers of the snapshot against fixed values, with the edges
 * where rounding, wrapping or the time zone decides the result. The cases are independent and
 * share no fixture.
 */
#include "core/assistant/snapshot_values.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "core/base/calendar_test_support.h"
#include "core/base/clock_text.h"

namespace kova::Snapshot {
namespace {

TEST(SnapshotValues, RoundingHalvesAwayFromZero) {
  struct Case {
    double value;
    int64_t whole;
    double tenth;
  };
  // Each row runs through both roundings. 81.25 becomes 812.5, then 813, then 81.3, while its
  // whole number is 81.
  for (const Case& c : {Case{0.5, 1, 0.5}, Case{0.49, 0, 0.5}, Case{2.5, 3, 2.5}, Case{-2.5, -3, -2.5},
                        Case{81.25, 81, 81.3}, Case{-4.25, -4, -4.3}, Case{12.345, 12, 12.3}, Case{7.0833, 7, 7.1}}) {
    EXPECT_EQ(rounded(c.value), c.whole) << c.value;
    EXPECT_DOUBLE_EQ(oneDecimal(c.value), c.tenth) << c.value;
  }
  // 250 / 60 is about 4.17 and goes up to 5; an already whole 4.0 must stay 4.
  EXPECT_EQ(roundedUp(250.0 / 60), 5);
  EXPECT_EQ(roundedUp(4.0), 4);
  // Values no real figure reaches still give defined integers.
  EXPECT_EQ(rounded(std::nan("")), 0);
  EXPECT_EQ(rounded(1e300), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(roundedUp(-1e300), std::numeric_limits<int64_t>::min());
}

TEST(SnapshotValues, WeekdayKeysWrapAndSkipBelowOne) {
  EXPECT_EQ(weekdayKey(1), "sun");
  EXPECT_EQ(weekdayKey(2), "mon");
  EXPECT_EQ(weekdayKey(7), "sat");
  EXPECT_EQ(weekdayKey(8), "sun");
  EXPECT_EQ(weekdayKey(0), std::nullopt);
  // −6 lies a whole week below 1, so the modulo alone would read it as "sun".
  EXPECT_EQ(weekdayKey(-6), std::nullopt);
}

TEST(SnapshotValues, FormatterWritesTheCalendarsZone) {
  Formatter formatter(testing::berlin());
  Date winter = *testing::berlin().date(2026, 3, 4, 21, 30);
  Date summer = *testing::berlin().date(2026, 7, 1, 8, 0, 5);
  EXPECT_EQ(formatter(winter), "2026-03-04T21:30:00+01:00");
  EXPECT_EQ(formatter(summer), "2026-07-01T08:00:05+02:00");
  // The same moment as above in another zone: 21:30 at +01:00 is 20:30 in UTC.
  EXPECT_EQ(Formatter(Calendar::utc())(winter), "2026-03-04T20:30:00Z");
}

}  // namespace
}  // namespace kova::Snapshot
