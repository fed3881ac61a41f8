/*
 * Runs plan changes through the daily fixture and checks both the sentence returned and what the
 * document then holds. Most expectations rest on the usual goals of tomorrow: 180 minutes of deep
 * work, rest, and bed at minute 1320. Steps within a test often build on the plan the step before
 * left behind, so their order matters.
 */
#include "core/assistant/day_plan_changes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/assistant/daily_changes_test_support.h"

namespace kova {
namespace {

using C = Change;
using testing::countedID;
using testing::kOldStamp;

// Today is Friday 25 December; tomorrow, a Saturday, is a rest day under the default weekdays
// (Monday, Wednesday, Friday), with 3 hours of deep work and bed by 10pm.
const std::string kTomorrow = "2026-12-26";

// Adds short ways to build a plan change, to store a plan with an old stamp and to read a day's
// plan back.
class DayPlanTest : public testing::DailyChangeTest {
 protected:
  static PlanChange plan(std::optional<int64_t> deepWork, std::optional<bool> training, std::optional<int64_t> sleepBy,
                         std::set<std::string> usual = {}) {
    return PlanChange{deepWork, training, sleepBy, std::move(usual)};
  }
  // The old stamp replaces whatever time p carries, so a plan rewritten by a change, stamped with
  // now, can be told from one left alone.
  void storePlan(const std::string& day, DayPlan p) {
    p.modifiedAt = kOldStamp;
    data.updateDay(day, [&](DayRecord& r) { r.plan = p; });
  }
  // No value means the day has no plan; a plan cleared of its goals still comes back, holding only
  // its time.
  std::optional<DayPlan> planOf(const std::string& day) const { return data.record(day).plan; }
};

TEST_F(DayPlanTest, Refusals) {
  struct Case {
    std::string date;
    PlanChange plan;
    std::vector<NewTask> tasks;
    std::string message;
  };
  // The dates are an impossible one, yesterday, and one day past a year from today. 961 and -1 lie
  // just outside the deep-work range, and 1440 is one past the last minute of a day. The row with
  // both 961 and 1440 pins that deep work is checked first. The rows with 120 fail at a task,
  // after the plan was written, so they show that write being undone.
  const std::vector<Case> cases{
      {"2026-12-32", {}, {}, "\"2026-12-32\" is not a date."},
      {"2026-12-24", {}, {}, "2026-12-24 is over. A day can be planned from today on."},
      {"2027-12-26", {}, {}, "A day can be planned up to a year ahead."},
      {kTomorrow, plan(961, {}, {}), {}, "Deep work for a day is between none and 16 hours."},
      {kTomorrow, plan(-1, {}, {}), {}, "Deep work for a day is between none and 16 hours."},
      {kTomorrow, plan({}, {}, 1440), {}, "That is not a time of day."},
      {kTomorrow, plan(961, {}, 1440), {}, "Deep work for a day is between none and 16 hours."},
      {kTomorrow, plan(120, {}, {}), {NewTask(" \n ", std::nullopt)}, "A task needs a name."},
      {kTomorrow, plan(120, {}, {}), {NewTask("Write", 4)}, "A task takes between 5 minutes and 10 hours."},
      // The second task sees the first; neither of them nor the plan is kept.
      {kTomorrow,
       plan(120, true, {}),
       {NewTask("Write", 30), NewTask("write", 30)},
       "\"write\" is already on that day."},
  };
  // A refusal leaves the document as it was, so the rows can share it without a reset.
  for (const Case& c : cases) expectRefused(C::PlanDay{c.date, c.plan, c.tasks}, c.message);
}

TEST_F(DayPlanTest, ADayOfTwentyNineTasksTakesOneMore) {
  for (int i = 0; i < 29; ++i)
    data.tasks.push_back(testing::dayTask("t" + std::to_string(i), "Task " + std::to_string(i), kTomorrow, i));
  // The first task brings the day to 30 and the second is refused, which must take the first away
  // again.
  expectRefused(C::PlanDay{kTomorrow, {}, {NewTask("One", std::nullopt), NewTask("Two", std::nullopt)}},
                "A day holds at most 30 tasks.");
  // The refused change already used up the first id, and the counter is not rolled back with the
  // document, so this task gets the second.
  EXPECT_EQ(made(C::PlanDay{kTomorrow, {}, {NewTask("One", std::nullopt)}}),
            "Added \"One\" to tomorrow. Its id is " + countedID(2) + ".");
}

TEST_F(DayPlanTest, KeepsOnlyWhatDiffersFromTheUsualGoals) {
  EXPECT_EQ(made(C::PlanDay{kTomorrow, plan(120, false, 1350), {}}),
            "Tomorrow: 2h deep work, rest day, sleep by 10:30pm.");
  // Rest is what a Saturday has anyway, so the given false is not stored, while 120 and 1350
  // differ from 180 and 1320 and are.
  EXPECT_EQ(planOf(kTomorrow), (DayPlan{120, std::nullopt, 1350, now}));

  // Deep work equal to the usual goal is not stored, though it was given.
  data.days.clear();
  EXPECT_EQ(made(C::PlanDay{kTomorrow, plan(180, {}, {}), {}}), "Tomorrow: 3h deep work, rest day, sleep by 10pm.");
  EXPECT_EQ(planOf(kTomorrow), std::nullopt);
  // With nothing to keep, not even an empty record is made for the day.
  EXPECT_TRUE(data.days.empty());

  EXPECT_EQ(made(C::PlanDay{kTomorrow, plan(0, true, {}), {}}), "Tomorrow: no deep work, training, sleep by 10pm.");
  // Zero minutes is a planned value and stays in the plan, unlike the bedtime, which nobody gave.
  EXPECT_EQ(planOf(kTomorrow), (DayPlan{0, true, std::nullopt, now}));

  // A day further off opens the sentence with its short date.
  EXPECT_EQ(made(C::PlanDay{"2026-12-27", plan({}, {}, 1380), {}}),
            "Sun 27 Dec: 3h deep work, rest day, sleep by 11pm.");
}

TEST_F(DayPlanTest, APlanThatStaysIsNotWritten) {
  storePlan(kTomorrow, DayPlan{120, std::nullopt, 1350, std::nullopt});
  const std::string before = data.encode();
  // Deep work and rest repeat what is in force, and the bedtime comes from the stored plan, so the
  // settled goals match it and nothing is written.
  EXPECT_EQ(made(C::PlanDay{kTomorrow, plan(120, false, {}), {}}),
            "Tomorrow: 2h deep work, rest day, sleep by 10:30pm.");
  EXPECT_EQ(data.encode(), before);
  EXPECT_EQ(planOf(kTomorrow)->modifiedAt, kOldStamp);
}

TEST_F(DayPlanTest, UsualPartsGoBackToTheUsualGoals) {
  storePlan(kTomorrow, DayPlan{120, true, 1350, std::nullopt});
  EXPECT_EQ(made(C::PlanDay{kTomorrow, plan({}, {}, {}, {"sleep_by"}), {}}),
            "Tomorrow: 2h deep work, training, sleep by 10pm.");
  // Deep work and training were not named, so they carry over from the stored plan.
  EXPECT_EQ(planOf(kTomorrow), (DayPlan{120, true, std::nullopt, now}));

  // A value given wins over its part named as usual.
  EXPECT_EQ(made(C::PlanDay{kTomorrow, plan(60, {}, {}, {"deep_work", "training"}), {}}),
            "Tomorrow: 1h deep work, rest day, sleep by 10pm.");
  // The given 60 beats the usual 180, and training falls back to the Saturday's rest and so leaves
  // the plan.
  EXPECT_EQ(planOf(kTomorrow), (DayPlan{60, std::nullopt, std::nullopt, now}));

  // All three back: the plan keeps no value but tells when it was cleared.
  now += 60;
  EXPECT_EQ(made(C::PlanDay{kTomorrow, plan({}, {}, {}, {"deep_work", "training", "sleep_by"}), {}}),
            "Tomorrow: 3h deep work, rest day, sleep by 10pm.");
  // The clock was moved on by a minute, so this stamp can only come from the clearing itself.
  EXPECT_EQ(planOf(kTomorrow), (DayPlan{std::nullopt, std::nullopt, std::nullopt, now}));
}

TEST_F(DayPlanTest, UsualGoalsAreTheDaysSnapshot) {
  // The day's frozen goals, not the settings, are what a plan is measured against.
  data.updateDay(kTomorrow, [](DayRecord& r) {
    // All three differ from the goals the settings give, so measuring against the settings would
    // store a plan here.
    r.deepWorkGoal = 60;
    r.trainingPlanned = true;
    r.bedtimeGoal = 1380;
  });
  EXPECT_EQ(made(C::PlanDay{kTomorrow, plan(60, true, 1380), {}}), "Tomorrow: 1h deep work, training, sleep by 11pm.");
  EXPECT_EQ(planOf(kTomorrow), std::nullopt);
}

TEST_F(DayPlanTest, TasksOnThePlannedDay) {
  EXPECT_EQ(made(C::PlanDay{kTomorrow, {}, {NewTask("Write report", std::nullopt)}}),
            "Added \"Write report\" to tomorrow. Its id is 00000001.");
  // Adding a task without any goal creates no record for the day.
  EXPECT_TRUE(data.days.empty());
  ASSERT_EQ(data.tasks.size(), 1u);
  EXPECT_EQ(data.tasks[0].day, kTomorrow);
  // No minutes were given, so the default length applies.
  EXPECT_EQ(data.tasks[0].plannedMinutes, 60);
  EXPECT_EQ(data.tasks[0].modifiedAt, now);

  EXPECT_EQ(made(C::PlanDay{kTomorrow, plan(120, {}, {}), {NewTask("  Read\nnotes ", 30), NewTask("Call", 15)}}),
            "Tomorrow: 2h deep work, rest day, sleep by 10pm. Added \"Read notes\", \"Call\". Their ids are " +
                countedID(2) + ", " + countedID(3) + ".");
  ASSERT_EQ(data.tasks.size(), 3u);
  EXPECT_EQ(data.tasks[1].plannedMinutes, 30);
  // The count goes on through one change: after the first task, the two added together take orders
  // 2 and 3.
  EXPECT_EQ(data.tasks[2].order, 3);
}

TEST_F(DayPlanTest, ANothingChangeIsMadeWithAnEmptyMessage) {
  // With no goal and no task both halves of the planning are skipped, yet the change still counts
  // as made.
  EXPECT_EQ(apply(C::PlanDay{kTomorrow, {}, {}}), ChangeOutcome::made(""));
  EXPECT_TRUE(data.days.empty());
}

}  // namespace
}  // namespace kova
