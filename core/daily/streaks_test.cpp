/*
 * Checks the day-goal views on fixed days, nearly all in March 2026, with `now` passed in so that
 * no result hangs on the real clock. A test fills an `AppData` through the small builders, calls
 * one `Goals` function and compares its result with literal values. Several tests change the same
 * data between calls, so their steps must stay in order. UTC keeps each day at 86,400 seconds;
 * Berlin serves the one check across a clock change.
 */
#include "core/daily/streaks.h"

#include <gtest/gtest.h>

#include "core/base/calendar_test_support.h"
#include "core/model/day_key.h"

namespace kova {
namespace {

using Mark = HabitWeek::Mark;
const Calendar utc = Calendar::utc();

// A moment in March 2026 (2026-03-02 is a Monday), UTC.
Date march(int day, double hours = 12) {
  return *utc.date(2026, 3, day) + hours * 3600;
}

std::string key(int day) {
  return DayKey::key(march(day), utc);
}

// Deep work only: a goal of 60 minutes a day, no training weekdays.
AppData deepWorkOnly() {
  // No weekday plans training, so 60 worked minutes alone make a day complete in the streak tests.
  // The bedtime goal of 1380 is 23 × 60, thus 23:00.
  AppData data;
  data.settings.deepWorkGoalMinutes = 60;
  data.settings.trainingWeekdays = {};
  data.settings.bedtimeMinutes = 1380;
  return data;
}

WorkoutSession workoutAt(Date start, std::string name) {
  return WorkoutSession::make("w-" + std::to_string(start.sinceReference), std::nullopt, std::move(name), start,
                              start + 3600, {}, std::nullopt);
}

TEST(WeekStartTest, MondayStartsTheWeek) {
  EXPECT_EQ(Goals::weekStart(march(8, 20), utc), *utc.date(2026, 3, 2));  // Sunday
  EXPECT_EQ(Goals::weekStart(march(2, 15), utc), *utc.date(2026, 3, 2));  // Monday
  EXPECT_EQ(Goals::weekStart(march(5), utc), *utc.date(2026, 3, 2));
  // Across the change to summer time (Berlin, 29 March 2026) the Monday is a local midnight.
  const Calendar& berlin = testing::berlin();
  // Clocks jump ahead an hour that Sunday, so 166 hours lie between Monday's midnight and this
  // moment, not 6 × 24 + 23 = 167. Taking off 167 hours would land on Sunday 22 March at 23:00.
  Date sundayNight = *berlin.date(2026, 3, 29, 23, 0);
  EXPECT_EQ(Goals::weekStart(sundayNight, berlin), *berlin.date(2026, 3, 23));
}

TEST(MarkTest, MetIsDoneOtherwiseByDay) {
  struct Case {
    bool met, inPlay;
    std::string day;
    Mark mark;
  };
  const std::string today = "2026-03-04";
  // The first two rows show that a met goal wins even when it is not in play or its day is still
  // to come.
  const Case cases[] = {
      {true, false, "2026-03-01", Mark::done},   {true, true, "2026-03-09", Mark::done},
      {false, true, "2026-03-05", Mark::future}, {false, true, today, Mark::today},
      {false, true, "2026-03-03", Mark::missed}, {false, false, "2026-03-05", Mark::rest},
      {false, false, today, Mark::rest},         {false, false, "2026-03-03", Mark::rest},
  };
  for (const Case& c : cases) EXPECT_EQ(Goals::mark(c.met, c.inPlay, c.day, today), c.mark) << c.day;
}

TEST(FirstDataDayTest, SmallestOfDaysWorkoutsAndFocus) {
  AppData data = deepWorkOnly();
  EXPECT_EQ(Goals::firstDataDay(data, utc), std::nullopt);
  // The sources are filled from the latest day to the earliest, 10, 8, then 3, so each new one has
  // to take over the minimum.
  data.days[key(10)].deepWorkMinutes = 5;
  EXPECT_EQ(Goals::firstDataDay(data, utc), key(10));
  data.sessions.push_back(workoutAt(march(8), "Pull"));
  EXPECT_EQ(Goals::firstDataDay(data, utc), key(8));
  FocusSession f;
  f.id = "abcd0001";
  f.day = key(3);
  f.startedAt = march(3);
  f.endedAt = march(3) + 60;
  data.focusSessions.push_back(f);
  EXPECT_EQ(Goals::firstDataDay(data, utc), key(3));
}

TEST(StreaksTest, RunsOfCompleteDays) {
  AppData data = deepWorkOnly();
  // Days 2 and 3 form a run of 2, day 4 with 10 of 60 minutes ends it, and day 5 starts a new run
  // of 1.
  for (auto [day, minutes] : {std::pair{2, 60.0}, {3, 60.0}, {4, 10.0}, {5, 60.0}}) {
    data.days[key(day)].deepWorkMinutes = minutes;
  }
  // An unfinished today neither extends nor breaks the run.
  EXPECT_EQ(Goals::streaks(data, march(6), utc), (StreakSummary{1, 2}));
  data.days[key(6)].deepWorkMinutes = 60;
  EXPECT_EQ(Goals::streaks(data, march(6), utc), (StreakSummary{2, 2}));
  // A past day with goals left undone breaks it.
  EXPECT_EQ(Goals::streaks(data, march(8), utc), (StreakSummary{0, 2}));
}

TEST(StreaksTest, ADayThatAskedNothingLeavesTheRunAlone) {
  AppData data = deepWorkOnly();
  data.days[key(2)].deepWorkMinutes = 60;
  // Values stored on the day take the place of the settings. Day 3 is then skipped and days 2 and
  // 4 join into a run of 2; counted as missed, it would leave a run of 1.
  data.days[key(3)].deepWorkGoal = 0;  // frozen: no deep-work goal, no training
  data.days[key(3)].trainingPlanned = false;
  data.days[key(4)].deepWorkMinutes = 60;
  EXPECT_EQ(Goals::streaks(data, march(5), utc), (StreakSummary{2, 2}));
}

TEST(StreaksTest, DaysOfYearsBeforeAThousandMatchTheirPaddedKeys) {
  AppData data = deepWorkOnly();
  for (int day : {1, 2}) data.days[DayKey::key(*utc.date(987, 1, day), utc)].deepWorkMinutes = 60;
  // The keys sort as text, so the year needs its leading zero: "987-01-01" would sort after
  // "2026-03-02". The assertion ends the test here if the padding is gone, before the streak is
  // judged.
  ASSERT_EQ(data.days.begin()->first, "0987-01-01");
  EXPECT_EQ(Goals::streaks(data, *utc.date(987, 1, 3, 12), utc), (StreakSummary{2, 2}));
}

TEST(StreaksTest, NothingWithoutDataOrWithDataInTheFuture) {
  AppData data = deepWorkOnly();
  EXPECT_EQ(Goals::streaks(data, march(5), utc), (StreakSummary{0, 0}));
  data.days[key(20)].deepWorkMinutes = 60;
  EXPECT_EQ(Goals::streaks(data, march(5), utc), (StreakSummary{0, 0}));
}

TEST(HeatMapTest, LevelsTodayAndFuture) {
  AppData data = deepWorkOnly();
  // With a goal of 100, minutes read directly as percent.
  data.settings.deepWorkGoalMinutes = 100;
  // Last week, Monday to Sunday (23 February to 1 March), then this week's Monday and Tuesday.
  const double minutes[] = {40, 39, 70, 0.9, 100, 99.995, 69.9};
  Date lastMonday = *utc.date(2026, 2, 23);
  // The values sit at the edges of the levels: 40 is level 2 but 39 is 1, 70 is 3 but 69.9 is 2,
  // and 0.9 stays at 0. 99.995 is expected to count as complete, level 4, though just short of the
  // goal. Steps of 86,400 seconds fit because UTC has no clock changes.
  for (int i = 0; i < 7; ++i) data.days[DayKey::key(lastMonday + i * 86400.0, utc)].deepWorkMinutes = minutes[i];
  data.days[key(4)].deepWorkMinutes = 50;  // today, Wednesday

  auto map = Goals::heatMap(data, 2, march(4), utc);
  ASSERT_EQ(map.size(), 2u);
  ASSERT_EQ(map[0].size(), 7u);
  ASSERT_EQ(map[1].size(), 7u);
  EXPECT_EQ(map[0][0].key, "2026-02-23");
  EXPECT_EQ(map[1][6].key, "2026-03-08");
  const int64_t lastWeek[] = {2, 1, 3, 0, 4, 4, 2};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(map[0][i].level, lastWeek[i]) << i;
    EXPECT_FALSE(map[0][i].isFuture);
  }
  EXPECT_EQ(map[1][0], (HeatCell{"2026-03-02", 0, false, false}));
  EXPECT_EQ(map[1][2], (HeatCell{"2026-03-04", 2, false, true}));
  data.days[key(5)].deepWorkMinutes = 100;  // a day to come stays empty whatever it holds
  // With one week asked for, row 0 is the current week and index 3 its Thursday.
  EXPECT_EQ(Goals::heatMap(data, 1, march(4), utc)[0][3], (HeatCell{"2026-03-05", 0, true, false}));

  EXPECT_TRUE(Goals::heatMap(data, 0, march(4), utc).empty());
  EXPECT_TRUE(Goals::heatMap(data, -3, march(4), utc).empty());
}

TEST(HabitWeeksTest, ThreeRowsOfTheWeek) {
  AppData data = deepWorkOnly();
  data.settings.trainingWeekdays = {2, 4};  // Monday and Wednesday
  data.days[key(2)].deepWorkMinutes = 60;
  // A bedtime equal to the goal of 1380 is met, so the limit is inclusive. Tuesday has no bedtime
  // but a confirmed sleep, which is enough on its own.
  data.days[key(2)].bedtimeMinutes = 1380;
  data.days[key(3)].sleepConfirmed = true;
  data.sessions.push_back(workoutAt(march(3, 18), "Push"));  // on Tuesday, unplanned

  auto weeks = Goals::habitWeeks(data, march(4), utc);
  ASSERT_EQ(weeks.size(), 3u);
  EXPECT_EQ(weeks[0].id, "deepWork");
  EXPECT_EQ(weeks[0].name, "Deep work goal");
  EXPECT_EQ(weeks[0].marks, (std::vector<Mark>{Mark::done, Mark::missed, Mark::today, Mark::future, Mark::future,
                                                 Mark::future, Mark::future}));
  EXPECT_EQ(weeks[0].doneCount(), 1);
  EXPECT_EQ(weeks[1].id, "training");
  EXPECT_EQ(weeks[1].name, "Training");
  // Monday was planned and has no workout, so it is missed; Tuesday's unplanned one still marks
  // the day as done. From Thursday on nothing is planned, hence `rest` and not `future`.
  EXPECT_EQ(weeks[1].marks,
            (std::vector<Mark>{Mark::missed, Mark::done, Mark::today, Mark::rest, Mark::rest, Mark::rest, Mark::rest}));
  EXPECT_EQ(weeks[2].id, "sleep");
  EXPECT_EQ(weeks[2].name, "Bedtime goal");
  EXPECT_EQ(weeks[2].marks, (std::vector<Mark>{Mark::done, Mark::done, Mark::today, Mark::future, Mark::future,
                                                 Mark::future, Mark::future}));
}

TEST(HabitDaysTest, ValuesAndMarks) {
  AppData data = deepWorkOnly();
  data.settings.deepWorkGoalMinutes = 120;
  data.settings.trainingWeekdays = {2, 4};
  data.settings.bedtimeMinutes = 30;
  data.days[key(2)].deepWorkMinutes = 45;
  // A bedtime after midnight may be counted on from the day before: 1470 is 24 × 60 + 30, thus
  // 0:30, which meets the goal of 30.
  data.days[key(2)].bedtimeMinutes = 1470;

  auto monday = Goals::habitDays(key(2), data, march(4), utc);
  ASSERT_EQ(monday.size(), 3u);
  EXPECT_EQ(monday[0], (HabitDay{"deepWork", "Deep work", "45m of 2h", Mark::missed}));
  EXPECT_EQ(monday[1], (HabitDay{"training", "Training", "Missed", Mark::missed}));
  EXPECT_EQ(monday[2], (HabitDay{"sleep", "Sleep by 12:30am", "Yes, asleep at 0:30", Mark::done}));

  data.sessions.push_back(workoutAt(march(2, 7), "Pull"));
  data.sessions.push_back(workoutAt(march(2, 18), "Legs"));
  EXPECT_EQ(Goals::habitDays(key(2), data, march(4), utc)[1],
            (HabitDay{"training", "Training", "Pull, Legs", Mark::done}));

  auto today = Goals::habitDays(key(4), data, march(4), utc);
  EXPECT_EQ(today[0], (HabitDay{"deepWork", "Deep work", "0m of 2h", Mark::today}));
  EXPECT_EQ(today[1], (HabitDay{"training", "Training", "Planned", Mark::today}));
  EXPECT_EQ(today[2], (HabitDay{"sleep", "Sleep by 12:30am", "Not yet", Mark::today}));
  auto tuesday = Goals::habitDays(key(3), data, march(4), utc);
  EXPECT_EQ(tuesday[1], (HabitDay{"training", "Training", "Rest day", Mark::rest}));
  EXPECT_EQ(tuesday[2].value, "No");
  EXPECT_EQ(tuesday[2].mark, Mark::missed);
  EXPECT_EQ(Goals::habitDays(key(5), data, march(4), utc)[2].mark, Mark::future);

  // A goal of 0 stored on the day overrides the 120 in the settings: the 30 minutes are still
  // shown, but the mark is `rest`.
  data.days[key(3)].deepWorkGoal = 0;
  data.days[key(3)].deepWorkMinutes = 30;
  EXPECT_EQ(Goals::habitDays(key(3), data, march(4), utc)[0],
            (HabitDay{"deepWork", "Deep work", "30m, no goal", Mark::rest}));
}

}  // namespace
}  // namespace kova
