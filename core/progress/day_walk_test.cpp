#include "core/progress/day_walk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/base/calendar_test_support.h"
#include "core/model/day_key.h"
#include "core/progress/day_values.h"

namespace kova {
namespace {

using ProgressBoard::DayWalks;
using ProgressBoard::WalkedDay;
using ProgressBoard::dayNumber;

// The walk over the spring change of the clocks in Berlin (29 March 2026 has 23 hours): each day
// once, at its start, numbered as its key.
TEST(DayWalkTest, EachCalendarDayOnceAtItsStartWithTheNumberOfItsKey) {
  const Calendar& berlin = testing::berlin();
  DayWalks walks(berlin);
  const Date from = *berlin.date(2026, 3, 27, 15, 30);
  const Date until = *berlin.date(2026, 3, 31);
  const std::vector<WalkedDay>& days = walks.days(from, until);
  ASSERT_EQ(days.size(), 5u);
  // The walk stands where it began, then at the start of each following day up to `until`.
  EXPECT_EQ(days[0].date, from);
  EXPECT_EQ(days[1].date, *berlin.date(2026, 3, 28));
  EXPECT_EQ(days[2].date, *berlin.date(2026, 3, 29));
  EXPECT_EQ(days[3].date, *berlin.date(2026, 3, 30));
  EXPECT_EQ(days[4].date, until);
  for (const WalkedDay& day : days) {
    EXPECT_EQ(day.number, dayNumber(DayKey::key(day.date, berlin))) << DayKey::key(day.date, berlin);
  }
  EXPECT_EQ(days[1].number + 1, days[2].number);
}

TEST(DayWalkTest, AWalkAskedForAgainIsTheSameAndOthersAreTheirOwn) {
  const Calendar utc = Calendar::utc();
  DayWalks walks(utc);
  const Date from = *utc.date(2026, 1, 1);
  const std::vector<WalkedDay>& week = walks.days(from, from + 6 * 86400.0);
  const std::vector<WalkedDay>& again = walks.days(from, from + 6 * 86400.0);
  EXPECT_EQ(&week, &again);
  EXPECT_EQ(week.size(), 7u);
  // Another end is another walk, and the first stays as it was.
  EXPECT_EQ(walks.days(from, from + 2 * 86400.0).size(), 3u);
  EXPECT_EQ(week.size(), 7u);
  // A walk that begins after its end has no days; a NaN is a moment of its own, not equal to
  // every other.
  EXPECT_TRUE(walks.days(from + 86400.0, from).empty());
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(walks.days(Date(nan), from).empty());
  EXPECT_TRUE(walks.days(from, Date(nan)).empty());
  EXPECT_EQ(walks.days(from, from + 6 * 86400.0).size(), 7u);
}

TEST(DayWalkTest, AWalkStopsAfterTwentyThousandDays) {
  const Calendar utc = Calendar::utc();
  DayWalks walks(utc);
  const std::vector<WalkedDay>& days = walks.days(*utc.date(1950, 1, 1), *utc.date(2026, 1, 1));
  ASSERT_EQ(days.size(), 20000u);
  EXPECT_EQ(days.back().number, *dayNumber("1950-01-01") + 19999);
}

}  // namespace
}  // namespace kova
