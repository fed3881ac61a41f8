/*
 * Checks the goals of a day from lookup to display: which layer wins, how focus time, workouts and
 * bedtimes become a status, and what planning and freezing write into the document. The tests
 * start from the same small document and use a UTC calendar with fixed days in March 2026, so
 * weekdays and day boundaries do not depend on the machine. Several tests change one document step
 * by step, so the order of their calls matters.
 */
#include "core/daily/goals.h"

#include <gtest/gtest.h>

#include "core/model/day_key.h"

namespace kova {
namespace {

const Calendar utc = Calendar::utc();

// Noon UTC of a day in March 2026 (2026-03-02 is a Monday).
Date march(int day, double hours = 12) {
  // Hours may be fractional: 11.5 is half past eleven.
  return *utc.date(2026, 3, day) + hours * 3600;
}

// `startedOn` stays unset, so training days have no lower limit and freezing does nothing until a
// test sets it.
AppData document() {
  AppData data;
  data.settings.deepWorkGoalMinutes = 120;
  data.settings.trainingWeekdays = {2, 4, 6};  // Monday, Wednesday, Friday
  data.settings.bedtimeMinutes = 1380;
  return data;
}

// The id is built from the start time, so workouts in one document need different starts to have
// different ids.
WorkoutSession workoutAt(Date start, std::string name = "Pull") {
  return WorkoutSession::make("w-" + std::to_string(start.sinceReference), std::nullopt, std::move(name), start,
                              start + 3600, {}, std::nullopt);
}

// The day is passed apart from the start because a session belongs to its stored day, which may
// differ from the date it began on.
FocusSession focus(std::string day, Date start, double seconds) {
  FocusSession f;
  f.id = "f" + std::to_string(start.sinceReference);
  f.title = "Write";
  f.day = std::move(day);
  f.startedAt = start;
  f.endedAt = start + seconds;
  f.modifiedAt = start;
  return f;
}

TEST(GoalsTest, TrainingDayFollowsWeekdaysAndStartedOn) {
  AppData data = document();
  EXPECT_TRUE(Goals::isTrainingDay("2026-03-02", data, utc));   // Monday
  EXPECT_FALSE(Goals::isTrainingDay("2026-03-03", data, utc));  // Tuesday
  EXPECT_FALSE(Goals::isTrainingDay("2026-03-xx", data, utc));
  data.settings.startedOn = "2026-03-03";
  // The same Monday that counted above now lies before the start.
  EXPECT_FALSE(Goals::isTrainingDay("2026-03-02", data, utc));
  EXPECT_TRUE(Goals::isTrainingDay("2026-03-04", data, utc));
}

TEST(GoalsTest, PlanThenSnapshotThenSettings) {
  AppData data = document();
  EXPECT_EQ(Goals::dayGoals("2026-03-02", data, utc), (DayGoals{120, true, 1380}));

  // Only two fields are frozen here, so training still comes from the weekday rule.
  data.days["2026-03-02"].deepWorkGoal = 90;
  data.days["2026-03-02"].bedtimeGoal = 1320;
  EXPECT_EQ(Goals::dayGoals("2026-03-02", data, utc), (DayGoals{90, true, 1320}));

  // A plan with only sleepBy keeps the snapshot's other goals.
  data.days["2026-03-02"].plan = DayPlan{std::nullopt, std::nullopt, 1400, std::nullopt};
  EXPECT_EQ(Goals::dayGoals("2026-03-02", data, utc), (DayGoals{90, true, 1400}));
  // The snapshot ignores the plan; `planDay` relies on this to see what differs from it.
  EXPECT_EQ(Goals::goalSnapshot("2026-03-02", data, utc), (DayGoals{90, true, 1320}));

  // Training = false in the plan beats the training weekday.
  data.days["2026-03-02"].plan->training = false;
  EXPECT_FALSE(Goals::dayGoals("2026-03-02", data, utc).training);
}

TEST(GoalsTest, BedtimeWrapsAfterMidnightAndAllowsFifteenMinutes) {
  EXPECT_EQ(Goals::bedtimeTarget(1380), 1380);
  EXPECT_EQ(Goals::bedtimeTarget(900), 900);
  EXPECT_EQ(Goals::bedtimeTarget(899), 2339);
  EXPECT_EQ(Goals::bedtimeTarget(30), 1470);

  struct Case {
    int64_t sleepBy;
    double bedtime;
    bool onTime;
  };
  // 1395 is exactly the 15 minutes allowed after 1380. A sleep-by of 30 means 1470, so the limit
  // there is 1485: 1480 is on time and 1486 is late.
  for (Case c : {Case{1380, 1395, true}, Case{1380, 1396, false}, Case{30, 1480, true}, Case{30, 1486, false}}) {
    AppData data = document();
    data.settings.bedtimeMinutes = c.sleepBy;
    data.days["2026-03-03"].bedtimeMinutes = c.bedtime;
    EXPECT_EQ(Goals::dayStatus("2026-03-03", data, utc, march(3)).sleepConfirmed, c.onTime)
        << c.sleepBy << " " << c.bedtime;
  }
  AppData confirmed = document();
  // No bedtime is recorded, so the flag alone decides.
  confirmed.days["2026-03-03"].sleepConfirmed = true;
  EXPECT_TRUE(Goals::dayStatus("2026-03-03", confirmed, utc, march(3)).sleepConfirmed);
}

TEST(GoalsTest, StatusAddsFocusAndEnteredMinutesAndCountsWorkouts) {
  AppData data = document();
  data.days["2026-03-02"].deepWorkMinutes = 30;
  // The second session starts on the 2nd but carries the key of the 3rd, so its 10 minutes must
  // not show up in the status of the 2nd.
  data.focusSessions = {focus("2026-03-02", march(2, 9), 1800), focus("2026-03-03", march(2, 10), 600)};
  // An open session counts up to now under its own day.
  FocusSession open = focus("2026-03-02", march(2, 11), 0);
  open.endedAt.reset();
  data.focusSessions.push_back(open);
  data.sessions = {workoutAt(march(2, 17)), workoutAt(march(3, 17))};

  const Date now = march(2, 11.5);
  DayStatus direct = Goals::dayStatus("2026-03-02", data, utc, now);
  // 90 minutes are 30 entered, 30 from the finished session and 30 from the open one, which runs
  // from 11:00 to `now` at 11:30. The workout at 17:00 counts although it lies after `now`,
  // because only its day matters.
  EXPECT_EQ(direct, (DayStatus{"2026-03-02", 90, 120, true, 1, false, 1380}));
  DayIndex index = Goals::dayIndex(data, now, utc);
  EXPECT_EQ(Goals::dayStatus("2026-03-02", data, utc, now, &index), direct);
  EXPECT_EQ(Goals::dayStatus("2026-03-03", data, utc, now, &index),
            Goals::dayStatus("2026-03-03", data, utc, now));
  EXPECT_EQ(index.workouts.at("2026-03-03"), 1);

  // Sessions stored out of day order: the index from day keys the caller has is the same.
  data.sessions.push_back(workoutAt(march(2, 19)));
  index = Goals::dayIndex(data, now, utc);
  EXPECT_EQ(index.workouts.at("2026-03-02"), 2);
  // The keys follow the stored order of the sessions. The third goes back to a day already
  // counted, so it has to raise that entry and not add one at the end.
  const DayIndex fromKeys = Goals::dayIndex(data, {"2026-03-02", "2026-03-03", "2026-03-02"}, now);
  EXPECT_EQ(fromKeys.workouts, index.workouts);
  EXPECT_EQ(fromKeys.focusSeconds, index.focusSeconds);
}

TEST(GoalsTest, ProgressAndPercent) {
  struct Case {
    double done;
    int64_t goal;
    bool planned;
    int64_t sessions;
    double progress;
    int64_t percent;
  };
  // The rows around 0.9999 guard the step to 100: 0.99989 would round to 100 but stays at 99, and
  // 0.9999 is complete. 119.995 of 120 is about 0.99996 and so complete too. 500 of 120 shows that
  // the share is capped at 1.
  const Case cases[] = {
      {60, 120, true, 0, 0.25, 25},
      {60, 120, true, 1, 0.75, 75},
      {0, 0, false, 0, 0, 0},
      {0, 0, false, 1, 1, 100},          // an unplanned workout completes a day without goals
      {119.995, 120, false, 0, 119.995 / 120, 100},
      {0.996 * 120, 120, false, 0, 0.996, 99},
      {0.99989 * 1000, 1000, false, 0, 0.99989, 99},
      {0.9999 * 1000, 1000, false, 0, 0.9999, 100},
      {500, 120, false, 0, 1, 100},
  };
  for (const Case& c : cases) {
    DayStatus s{"2026-03-02", c.done, c.goal, c.planned, c.sessions, false, 1380};
    EXPECT_NEAR(s.progress(), c.progress, 1e-12) << c.done << "/" << c.goal;
    EXPECT_EQ(s.percent(), c.percent) << c.done << "/" << c.goal;
  }
  DayStatus met{"k", 119.995, 120, false, 0, false, 1380};
  // 119.995 lies within the 0.01 minutes that the goal leaves open.
  EXPECT_TRUE(met.deepWorkMet());
  EXPECT_TRUE(met.isComplete());
  EXPECT_NEAR(met.deepWorkFraction(), 0.99996, 1e-5);
  DayStatus idle{"k", 0, 0, false, 0, false, 1380};
  EXPECT_TRUE(idle.isIdle());
  // With nothing asked the share is 1, although `progress` is 0 for the same day.
  EXPECT_EQ(idle.deepWorkFraction(), 1);
}

TEST(GoalsTest, GoalRows) {
  DayStatus s{"k", 65, 120, true, 0, false, 1380};
  auto lines = s.lines();
  ASSERT_EQ(lines.size(), 2u);
  // The idle text is filled in even when the goal counts; `counts` tells the view which text to
  // use.
  EXPECT_EQ(lines[0], (GoalLine{GoalLine::Kind::deepWork, "Deep work", "1h 05m", "2h", 65.0 / 120, true, "1h 05m, no goal"}));
  EXPECT_EQ(lines[0].id(), "deepWork");
  EXPECT_EQ(lines[1], (GoalLine{GoalLine::Kind::training, "Training", "0", "1 session", 0, true, "Rest day"}));
  EXPECT_EQ(lines[1].id(), "training");

  // 0.4 minutes would print as "0m", so the idle text leaves them out; 30 minutes further down are
  // named.
  DayStatus none{"k", 0.4, 0, false, 0, false, 1380};
  auto idle = none.lines();
  EXPECT_EQ(idle[0], (GoalLine{GoalLine::Kind::deepWork, "Deep work", "0m", "", 0, false, "No goal"}));
  EXPECT_EQ(idle[1], (GoalLine{GoalLine::Kind::training, "Training", "0", "", 0, false, "Rest day"}));
  none.deepWorkMinutes = 30;
  EXPECT_EQ(none.lines()[0].idle, "30m, no goal");
  none.sessions = 2;
  // Two workouts on a day without planned training: the row counts, asks for one session and is
  // full at 1, not 2.
  EXPECT_EQ(none.lines()[1], (GoalLine{GoalLine::Kind::training, "Training", "2", "1 session", 1, true, "Rest day"}));
}

TEST(GoalsTest, Summary) {
  EXPECT_EQ(Goals::daySummary(90, true, 1380), "1h 30m deep work, training, sleep by 11pm");
  // 0.9 is under the one minute from which deep work is named.
  EXPECT_EQ(Goals::daySummary(0.9, false, 1350), "no deep work, rest day, sleep by 10:30pm");
  EXPECT_EQ(Goals::daySummary(45, false, 30), "45m deep work, rest day, sleep by 12:30am");
}

TEST(GoalsTest, PlanningADay) {
  const Date now = march(2, 8);
  AppData data = document();
  // The snapshot's own values without a plan store nothing.
  Goals::planDay(120, true, 1380, "2026-03-02", data, now, utc);
  EXPECT_TRUE(data.days.empty());

  Goals::planDay(1000, true, -60, "2026-03-02", data, now, utc);
  // 1000 is held to 960. −60 wraps to 1380, which is the snapshot's own bedtime, so no sleep-by is
  // stored; training matches the Monday and stays unset as well.
  EXPECT_EQ(data.days.at("2026-03-02").plan, (DayPlan{960, std::nullopt, std::nullopt, now}));
  Goals::planDay(1000, true, 1500, "2026-03-02", data, now + 60, utc);
  // 1500 wraps to 60, which differs from 1380 and is stored.
  EXPECT_EQ(data.days.at("2026-03-02").plan, (DayPlan{960, std::nullopt, 60, now + 60}));
  // The same three fields again write nothing, not even the time.
  Goals::planDay(1000, true, 1500, "2026-03-02", data, now + 120, utc);
  EXPECT_EQ(data.days.at("2026-03-02").plan->modifiedAt, now + 60);

  // Back to the snapshot: the plan stays with no fields and a fresh time.
  Goals::planDay(120, true, 1380, "2026-03-02", data, now + 180, utc);
  EXPECT_EQ(data.days.at("2026-03-02").plan, (DayPlan{std::nullopt, std::nullopt, std::nullopt, now + 180}));
  EXPECT_EQ(Goals::dayGoals("2026-03-02", data, utc), (DayGoals{120, true, 1380}));

  Goals::planDay(120, false, 1380, "2026-03-02", data, now + 240, utc);
  // A planned rest day on a training weekday is stored as `false`, which is not the same as unset.
  EXPECT_EQ(data.days.at("2026-03-02").plan, (DayPlan{std::nullopt, false, std::nullopt, now + 240}));
}

TEST(GoalsTest, SetPlanKeepsNoEmptyPlanOnARecordWithout) {
  DayRecord record;
  Goals::setPlan(record, DayPlan{}, std::nullopt);
  EXPECT_FALSE(record.plan);
  Goals::setPlan(record, DayPlan{30, std::nullopt, std::nullopt, Date(5)}, std::nullopt);
  EXPECT_EQ(record.plan, (DayPlan{30, std::nullopt, std::nullopt, Date(5)}));
  // The third argument refers to the very field that is being replaced, so `setPlan` has to read
  // it before it assigns. As a plan was there, the empty one is stored and keeps its time.
  Goals::setPlan(record, DayPlan{std::nullopt, std::nullopt, std::nullopt, Date(6)}, record.plan);
  EXPECT_EQ(record.plan, (DayPlan{std::nullopt, std::nullopt, std::nullopt, Date(6)}));
}

TEST(GoalsTest, FreezingPastDays) {
  AppData data = document();
  Goals::freezeGoals("2026-03-10", data, utc);
  EXPECT_TRUE(data.days.empty());  // no startedOn

  data.settings.startedOn = "2026-03-05";
  // This record has no `trainingPlanned`, so the walk must go through it, freeze it and keep its
  // 12 minutes.
  data.days["2026-03-08"].deepWorkMinutes = 12;
  Goals::freezeGoals("2026-03-10", data, utc);
  EXPECT_FALSE(data.days.contains("2026-03-10"));  // today keeps following the settings
  EXPECT_FALSE(data.days.contains("2026-03-04"));
  ASSERT_EQ(data.days.size(), 5u);  // the 5th to the 9th
  EXPECT_EQ(data.days.at("2026-03-09").trainingPlanned, true);  // Monday
  // The 8th is a Sunday.
  EXPECT_EQ(data.days.at("2026-03-08").trainingPlanned, false);
  EXPECT_EQ(data.days.at("2026-03-08").deepWorkMinutes, 12);
  EXPECT_EQ(data.days.at("2026-03-06").deepWorkGoal, 120);
  EXPECT_EQ(data.days.at("2026-03-06").bedtimeGoal, 1380);

  // Changing the settings leaves the frozen days alone; the walk stops at the first frozen day.
  data.settings.deepWorkGoalMinutes = 45;
  Goals::freezeGoals("2026-03-12", data, utc);
  // The second walk starts at the 11th, freezes it and the 10th with the new goal of 45, and stops
  // at the 9th, which keeps 120.
  EXPECT_EQ(data.days.at("2026-03-11").deepWorkGoal, 45);
  EXPECT_EQ(data.days.at("2026-03-10").deepWorkGoal, 45);
  EXPECT_EQ(data.days.at("2026-03-09").deepWorkGoal, 120);
  EXPECT_EQ(Goals::dayGoals("2026-03-09", data, utc).deepWorkMinutes, 120);

  Goals::freezeGoals("not-a-day", data, utc);
  // Five days from the first walk and two from the second; the unreadable key added none.
  EXPECT_EQ(data.days.size(), 7u);
}

TEST(GoalsTest, FreezingWritesAtMostFourThousandDays) {
  AppData data = document();
  // More than 13,000 days before the given day, so the limit ends the walk long before the start
  // date does.
  data.settings.startedOn = "1990-01-01";
  Goals::freezeGoals("2026-03-10", data, utc);
  EXPECT_EQ(data.days.size(), 4000u);
  // The map is sorted by key, so its last entry is the newest day: the limit cuts off the oldest
  // days, not the recent ones.
  EXPECT_EQ(data.days.rbegin()->first, "2026-03-09");
}

}  // namespace
}  // namespace kova
