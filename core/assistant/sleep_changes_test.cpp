/*
 * Exercises both sleep changes through the helpers of the shared fixture: `made` returns the
 * sentence of a change that went through, `expectRefused` checks the sentence of one that did not.
 * The records are then read back from the fixture's document, which keeps its state between the
 * steps of a test. The cases concentrate on the edges of the day windows, on the order of the
 * refusals and on bedtimes around midnight.
 */
#include "core/assistant/sleep_changes.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/assistant/daily_changes_test_support.h"

namespace kova {
namespace {

using C = Change;
using testing::at;

// Today is Friday 25 December 2026, 10:00; yesterday is the 24th.
class SleepChangesTest : public testing::DailyChangeTest {};

// 2026-11-24 is 31 days back, one more than allowed; the day after it is accepted in the next
// test. The first case shows that a month without its leading zero is no date.
TEST_F(SleepChangesTest, ConfirmSleepRefusals) {
  struct Case {
    std::optional<std::string> date;
    std::string message;
  };
  const std::vector<Case> cases{
      {"2026-1-05", "\"2026-1-05\" is not a date."},
      {"2026-12-26", "2026-12-26 has not happened yet."},
      {"2026-11-24", "2026-11-24 is more than 30 days back."},
  };
  for (const Case& c : cases) expectRefused(C::ConfirmSleep{c.date, true}, c.message);
}

TEST_F(SleepChangesTest, ConfirmSleepMarksTheDay) {
  EXPECT_EQ(made(C::ConfirmSleep{std::nullopt, true}), "\"Sleep by 10pm\" is marked as met for today.");
  EXPECT_TRUE(data.record("2026-12-25").sleepConfirmed);
  EXPECT_EQ(data.record("2026-12-25").sleepConfirmedAt, now);

  // Today given as a date reads the same as no date at all. Changing the answer to not met must
  // also clear the time stored by the step before.
  EXPECT_EQ(made(C::ConfirmSleep{"2026-12-25", false}), "\"Sleep by 10pm\" is marked as not met for today.");
  EXPECT_FALSE(data.record("2026-12-25").sleepConfirmed);
  EXPECT_EQ(data.record("2026-12-25").sleepConfirmedAt, std::nullopt);

  // Another day keeps no time, and an earlier time is cleared.
  data.updateDay("2026-12-24", [&](DayRecord& r) { r.sleepConfirmedAt = testing::kOldStamp; });
  EXPECT_EQ(made(C::ConfirmSleep{"2026-12-24", true}), "\"Sleep by 10pm\" is marked as met for 2026-12-24.");
  EXPECT_TRUE(data.record("2026-12-24").sleepConfirmed);
  EXPECT_EQ(data.record("2026-12-24").sleepConfirmedAt, std::nullopt);

  // Exactly 30 days back is in the window.
  EXPECT_EQ(made(C::ConfirmSleep{"2026-11-25", false}), "\"Sleep by 10pm\" is marked as not met for 2026-11-25.");
}

// The 23rd has a goal of 1380 and a plan with 1350, and the plan wins: 10:30pm. The 22nd has the
// same goal without a plan and is named with 11pm.
TEST_F(SleepChangesTest, ConfirmSleepNamesTheDaysCurrentBedtime) {
  data.updateDay("2026-12-23", [](DayRecord& r) {
    r.bedtimeGoal = 1380;
    r.plan = DayPlan{std::nullopt, std::nullopt, 1350, testing::kOldStamp};
  });
  data.updateDay("2026-12-22", [](DayRecord& r) { r.bedtimeGoal = 1380; });
  EXPECT_EQ(made(C::ConfirmSleep{"2026-12-23", true}), "\"Sleep by 10:30pm\" is marked as met for 2026-12-23.");
  EXPECT_EQ(made(C::ConfirmSleep{"2026-12-22", true}), "\"Sleep by 11pm\" is marked as met for 2026-12-22.");
}

TEST_F(SleepChangesTest, LogSleepRefusalsInOrder) {
  // NaN is neither below nor above a bound, so a check written as two plain comparisons for "too
  // low" and "too high" would let it through.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::string bedtime = "A bedtime lies between 18:00 and noon of the next day.";
  const std::string hours = "A night's sleep is between half an hour and 20 hours.";
  const std::string notOver = "The night of 2026-12-25 is not over. Last night is the night of the day before.";
  struct Case {
    std::string date;
    std::optional<double> hours;
    std::optional<int64_t> bedtime;
    std::string message;
  };
  // Several cases break two rules at once to fix which sentence wins: 0.4 hours with a bedtime of
  // 900 gets the bedtime sentence, and 25 hours with 22:30 tonight is told that the time has not
  // come yet. 720 and 1079 are the two ends of the refused afternoon.
  const std::vector<Case> cases{
      {"2026-12-5", 7.0, {}, "\"2026-12-5\" is not a date."},
      {"2026-12-26", 7.0, {}, "2026-12-26 has not happened yet."},
      {"2025-11-19", 7.0, {}, "2025-11-19 is more than 400 days back."},
      {"2026-12-24", {}, 720, bedtime},
      {"2026-12-24", {}, 1079, bedtime},
      // Bedtime checks come before the hours.
      {"2026-12-24", 0.4, 900, bedtime},
      // 11:59 after the night of yesterday is two hours from now.
      {"2026-12-24", {}, 719, "11:59 of that night has not come yet."},
      {"2026-12-25", 25.0, 1350, "22:30 of that night has not come yet."},
      {"2026-12-24", 0.4, {}, hours},
      {"2026-12-24", 20.5, {}, hours},
      {"2026-12-24", nan, {}, hours},
      {"2026-12-25", 7.0, {}, notOver},
      {"2026-12-24", {}, {}, "Nothing about the night was given."},
  };
  for (const Case& c : cases) expectRefused(C::LogSleep{c.date, c.hours, c.bedtime}, c.message);
}

TEST_F(SleepChangesTest, LogSleepStoresTheNight) {
  // Confirms the day first, so that the check below can show that logging the night leaves the
  // confirmation alone.
  data.updateDay("2026-12-24", [](DayRecord& r) { r.sleepConfirmed = true; });
  EXPECT_EQ(made(C::LogSleep{"2026-12-24", 7.25, 1420}), "Last night: 7.3 hours of sleep, asleep from 23:40.");
  DayRecord night = data.record("2026-12-24");
  // 7.25 × 60 is exactly 435. The 7.26 hours logged next give 435.6, stored as 436, while both
  // read 7.3 in the message.
  EXPECT_EQ(night.asleepMinutes, 435);
  EXPECT_EQ(night.bedtimeMinutes, 1420);
  EXPECT_TRUE(night.sleepConfirmed);

  // The minutes come from the hours as given, the message from the hours to 0.1.
  EXPECT_EQ(made(C::LogSleep{"2026-12-24", 7.26, std::nullopt}), "Last night: 7.3 hours of sleep.");
  // `night` is a copy, so it has to be read again after the second log.
  night = data.record("2026-12-24");
  EXPECT_EQ(night.asleepMinutes, 436);
  // The second log gave no bedtime, and the one stored before must survive it.
  EXPECT_EQ(night.bedtimeMinutes, 1420);
}

// Half an hour and 20 hours are the accepted ends of the range, and 2025-11-20 is the oldest day
// that can be logged. 6.45 lies halfway between two tenths and goes up to 6.5.
TEST_F(SleepChangesTest, LogSleepHoursAndNames) {
  struct Case {
    std::string date;
    double hours;
    std::string message;
  };
  const std::vector<Case> cases{
      {"2026-12-24", 8, "Last night: 8 hours of sleep."},
      {"2026-12-24", 1, "Last night: 1 hours of sleep."},
      {"2026-12-24", 0.5, "Last night: 0.5 hours of sleep."},
      {"2026-12-24", 20, "Last night: 20 hours of sleep."},
      {"2026-12-24", 6.45, "Last night: 6.5 hours of sleep."},
      {"2026-12-22", 7.5, "The night of Tue 22 Dec: 7.5 hours of sleep."},
      {"2025-11-20", 7, "The night of Thu 20 Nov: 7 hours of sleep."},
  };
  // The hours are added to the failure text to tell which case of the loop failed.
  for (const Case& c : cases) EXPECT_EQ(made(C::LogSleep{c.date, c.hours, std::nullopt}), c.message) << c.hours;
}

// The values sit at both ends of the two accepted ranges: 719 is stored as 719 + 1440 = 2159,
// while 1080 stays as it is. The night of the 23rd is used because even its 11:59 lies on the
// 24th, before `now`.
TEST_F(SleepChangesTest, BedtimesAfterMidnightAreStoredPastTheDay) {
  struct Case {
    int64_t bedtime;
    double stored;
    std::string clock;
  };
  const std::vector<Case> cases{
      {30, 1470, "0:30"},
      {719, 2159, "11:59"},
      {1080, 1080, "18:00"},
      {1439, 1439, "23:59"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(made(C::LogSleep{"2026-12-23", std::nullopt, c.bedtime}),
              "The night of Wed 23 Dec: asleep from " + c.clock + ".");
    // The cases share one day, so each has to overwrite the bedtime of the case before.
    EXPECT_EQ(data.record("2026-12-23").bedtimeMinutes, c.stored);
  }
  EXPECT_EQ(made(C::LogSleep{"2026-12-24", std::nullopt, 30}), "Last night: asleep from 0:30.");
  EXPECT_EQ(data.record("2026-12-24").bedtimeMinutes, 1470);
}

// At 22:20 the bedtime is ten minutes ahead and refused. At 22:25 it is exactly five minutes
// ahead, and the limit itself still passes.
TEST_F(SleepChangesTest, TonightsBedtimeFromFiveMinutesBefore) {
  now = at(2026, 12, 25, 22, 20);
  expectRefused(C::LogSleep{"2026-12-25", std::nullopt, 1350}, "22:30 of that night has not come yet.");
  now = at(2026, 12, 25, 22, 25);
  EXPECT_EQ(made(C::LogSleep{"2026-12-25", std::nullopt, 1350}), "Tonight: asleep from 22:30.");
  EXPECT_EQ(data.record("2026-12-25").bedtimeMinutes, 1350);
  // Hours for tonight are refused, a bedtime given along or not.
  now = at(2026, 12, 25, 23, 0);
  // At 23:00 the bedtime of 22:30 has passed, so the hours are the one thing left to refuse.
  expectRefused(C::LogSleep{"2026-12-25", 7.0, 1350},
                "The night of 2026-12-25 is not over. Last night is the night of the day before.");
}

}  // namespace
}  // namespace kova
