/*
 * Checks how a change to the standing goals is refused, answered and written. goals() fills a
 * GoalChange, and the tests send it through the whole change path, then look at the sentence, the
 * settings, the program and the day records. Tests that apply several changes do so on the same
 * `data`, so each change starts from what the last one left unless the test sets a value back by
 * hand. The expected numbers rest on the fixture's starting settings, such as a body weight of 75
 * kg and three training days.
 */
#include "core/assistant/goal_changes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/assistant/daily_changes_test_support.h"
#include "core/assistant/perform_change.h"
#include "core/daily/nutrition.h"

namespace kova {
namespace {

using C = Change;
using testing::berlin;

// Ordered comparisons with it are false, so a check for "below the lower or above the upper bound"
// would let it through; only a check that asks for being inside the bounds refuses it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class GoalChangesTest : public testing::DailyChangeTest {
 protected:
  std::string setGoals(const GoalChange& goals) { return made(C::SetGoals{goals}); }
};

// A plain function pointer takes only lambdas that capture nothing, so each case writes its values
// out. The change starts out naming no goal.
GoalChange goals(void (*fill)(GoalChange&)) {
  GoalChange g;
  fill(g);
  return g;
}

TEST_F(GoalChangesTest, EachRefusalInStepOrder) {
  struct Case {
    GoalChange change;
    std::string message;
  };
  const std::string deep = "The deep work goal is between 15 minutes and 16 hours.";
  const std::string calories = "The calorie target is between 800 and 6000 kcal.";
  const std::string protein = "The protein target is between 20 and 400 g.";
  const std::string carbs = "The carb target is between 0 and 900 g.";
  const std::string fat = "The fat target is between 10 and 300 g.";
  const std::string goal = "A weight to reach is between 35 and 200 kg.";
  const std::string time = "That is not a time of day.";
  const std::string session = "A session is between 20 and 180 minutes.";
  const std::string body = "Body weight is between 30 and 250 kg.";
  const std::string days = "Training needs at least one day of the week.";
  // The pairs lie just outside bounds that are themselves allowed: 14 and 961 for 15 to 960.
  // 200.01 would round to 200, so the weight to reach is also checked as given.
  const std::vector<Case> cases{
      {goals([](GoalChange& g) { g.deepWorkMinutes = 14; }), deep},
      {goals([](GoalChange& g) { g.deepWorkMinutes = 961; }), deep},
      {goals([](GoalChange& g) { g.calorieTarget = 799; }), calories},
      {goals([](GoalChange& g) { g.calorieTarget = 6001; }), calories},
      {goals([](GoalChange& g) { g.proteinTarget = 19; }), protein},
      {goals([](GoalChange& g) { g.proteinTarget = 401; }), protein},
      {goals([](GoalChange& g) { g.carbTarget = -1; }), carbs},
      {goals([](GoalChange& g) { g.carbTarget = 901; }), carbs},
      {goals([](GoalChange& g) { g.fatTarget = 9; }), fat},
      {goals([](GoalChange& g) { g.fatTarget = 301; }), fat},
      {goals([](GoalChange& g) { g.goalWeight = 34.9; }), goal},
      {goals([](GoalChange& g) { g.goalWeight = 200.01; }), goal},
      {goals([](GoalChange& g) { g.goalWeight = kNaN; }), goal},
      {goals([](GoalChange& g) { g.sleepBy = -1; }), time},
      {goals([](GoalChange& g) { g.sleepBy = 1440; }), time},
      {goals([](GoalChange& g) { g.sessionMinutes = 19; }), session},
      {goals([](GoalChange& g) { g.sessionMinutes = 181; }), session},
      {goals([](GoalChange& g) { g.bodyWeight = 29.9; }), body},
      // The bound holds for the value as given, before it is rounded to 250.
      {goals([](GoalChange& g) { g.bodyWeight = 250.04; }), body},
      {goals([](GoalChange& g) { g.bodyWeight = kNaN; }), body},
      {goals([](GoalChange& g) { g.trainingDays.emplace(); }), days},
      {goals([](GoalChange& g) {
         g.trainingDays = std::set<int64_t>{0, 2};
       }),
       days},
      {goals([](GoalChange& g) {
         g.trainingDays = std::set<int64_t>{2, 8};
       }),
       days},
      {GoalChange{}, "No goal was named."},
      // With several bad values the first in step order is the one reported.
      {goals([](GoalChange& g) {
         // Filled in the reverse of step order: setGoals reads the fields in its own order,
         // whatever order they were set in.
         g.sessionMinutes = 10;
         g.deepWorkMinutes = 5;
       }),
       deep},
      {goals([](GoalChange& g) {
         g.bodyWeight = 10;
         g.fatTarget = 5;
         g.trainingDays.emplace();
       }),
       fat},
      {goals([](GoalChange& g) {
         // The body weight is looked at early only for the coach's review and is refused in its
         // own later step, so the weight to reach is refused first.
         g.bodyWeight = 300;
         g.goalWeight = 20;
       }),
       goal},
      {goals([](GoalChange& g) {
         g.trainingDays.emplace();
         g.bodyWeight = 300;
         g.sleepBy = 2000;
       }),
       time},
      // A good value before a bad one is not kept either.
      {goals([](GoalChange& g) {
         // By the time 200 is refused, setGoals has written 2500, cleared it again and run the
         // coach's review. It undoes nothing itself, so dropping these writes falls to the code
         // that calls it.
         g.calorieTarget = 2500;
         g.automaticTargets = true;
         g.sessionMinutes = 200;
       }),
       session},
  };
  for (const Case& c : cases) expectRefused(C::SetGoals{c.change}, c.message);
}

TEST_F(GoalChangesTest, TheWeightToReachIsRefusedAsAChangeRefusal) {
  // The coach's check throws Nutrition::Refusal, which setGoals turns into a Changes::Refusal with
  // the same text. Calling perform directly lets the type be seen; another exception would escape
  // the handler and fail the test.
  try {
    Changes::perform(C::SetGoals{goals([](GoalChange& g) { g.goalWeight = 201; })}, data, now, berlin());
    ADD_FAILURE() << "not refused";
  } catch (const Changes::Refusal& r) {
    EXPECT_EQ(std::string(r.message()), "A weight to reach is between 35 and 200 kg.");
  }
}

TEST_F(GoalChangesTest, SentencesOfTheGoals) {
  struct Case {
    GoalChange change;
    std::string message;
  };
  // Times count from midnight: 1350 is 22 hours and 30 minutes, 10:30pm. Body weights are rounded
  // to tenths: 80.25 gives 802.5 tenths, then 803, so 80.3, while 79.95 becomes 80 and is told
  // without a decimal.
  const std::vector<Case> cases{
      {goals([](GoalChange& g) {
         g.sleepBy = 1350;
         g.sessionMinutes = 45;
       }),
       "Sleep by 10:30pm. Session length: 45 min."},
      {goals([](GoalChange& g) { g.deepWorkMinutes = 15; }), "Deep work goal: 15m a day."},
      {goals([](GoalChange& g) { g.deepWorkMinutes = 960; }), "Deep work goal: 16h a day."},
      {goals([](GoalChange& g) { g.deepWorkMinutes = 90; }), "Deep work goal: 1h 30m a day."},
      {goals([](GoalChange& g) { g.calorieTarget = 2500; }), "Calorie target: about 2,500 kcal a day."},
      {goals([](GoalChange& g) { g.proteinTarget = 150; }), "Protein target: 150 g a day."},
      {goals([](GoalChange& g) { g.carbTarget = 0; }), "Carb target: 0 g a day."},
      {goals([](GoalChange& g) { g.fatTarget = 70; }), "Fat target: 70 g a day."},
      {goals([](GoalChange& g) { g.sleepBy = 0; }), "Sleep by 12am."},
      {goals([](GoalChange& g) { g.bodyWeight = 80.25; }), "Body weight: 80.3 kg."},
      {goals([](GoalChange& g) { g.bodyWeight = 79.95; }), "Body weight: 80 kg."},
      {goals([](GoalChange& g) { g.bodyWeight = 250; }), "Body weight: 250 kg."},
      // Every step in one change, in step order.
      {goals([](GoalChange& g) {
         // Three days replace three, so the program is kept and no clause about it follows. The
         // sentence on all the targets is missing too: only a weight to reach, clearing it or
         // automatic targets bring it in.
         g.trainingDays = std::set<int64_t>{2, 4, 6};
         g.bodyWeight = 75;
         g.sessionMinutes = 60;
         g.sleepBy = 1320;
         g.fatTarget = 70;
         g.carbTarget = 300;
         g.proteinTarget = 150;
         g.calorieTarget = 2600;
         g.deepWorkMinutes = 120;
       }),
       "Deep work goal: 2h a day. Calorie target: about 2,600 kcal a day. Protein target: 150 g a day. Carb "
       "target: 300 g a day. Fat target: 70 g a day. Sleep by 10pm. Session length: 60 min. Body weight: 75 kg. "
       "Training days: Mon, Wed, Fri."},
  };
  for (const Case& c : cases) EXPECT_EQ(setGoals(c.change), c.message);
}

TEST_F(GoalChangesTest, WritesTheSettingsAndNoWeighIn) {
  setGoals(goals([](GoalChange& g) {
    g.deepWorkMinutes = 120;
    g.calorieTarget = 2500;
    g.proteinTarget = 140;
    g.carbTarget = 250;
    g.fatTarget = 60;
    g.sleepBy = 1350;
    g.sessionMinutes = 45;
    g.bodyWeight = 80.25;
  }));
  const Settings& s = data.settings;
  EXPECT_EQ(s.deepWorkGoalMinutes, 120);
  EXPECT_EQ(s.calorieTarget, 2500);
  EXPECT_EQ(s.proteinTarget, 140);
  EXPECT_EQ(s.carbTarget, 250);
  EXPECT_EQ(s.fatTarget, 60);
  EXPECT_EQ(s.bedtimeMinutes, 1350);
  EXPECT_EQ(s.sessionMinutes, 45);
  EXPECT_DOUBLE_EQ(s.bodyweight, 80.3);
  // The settings' body weight only: no day gets a weigh-in.
  for (const auto& [key, record] : data.days) EXPECT_EQ(record.bodyWeight, std::nullopt) << key;
}

TEST_F(GoalChangesTest, TrainingDaysRebuildTheProgramOnlyWhenTheirNumberChanges) {
  data.settings.trainingWeekdays = {1, 3, 5};
  // The changed name marks the program, so that a rebuild for the same number of days would show.
  data.program.splitName = "Mine";
  const Program kept = data.program;
  EXPECT_EQ(setGoals(goals([](GoalChange& g) {
              g.trainingDays = std::set<int64_t>{6, 2, 4};
            })),
            "Training days: Mon, Wed, Fri.");
  EXPECT_EQ(data.settings.trainingWeekdays, (std::set<int64_t>{2, 4, 6}));
  EXPECT_EQ(data.program, kept);

  // Written past the change, so the program is still "Mine". The rebuild hangs on the count of
  // weekdays in the settings, here 2 going to 3, not on the program itself.
  data.settings.trainingWeekdays = {2, 5};
  EXPECT_EQ(setGoals(goals([](GoalChange& g) {
              g.trainingDays = std::set<int64_t>{2, 4, 6};
            })),
            "Training days: Mon, Wed, Fri. The program is now Full Body × 3, built for 3 days a week.");
  // Holds because the new weekdays are stored before the program is built from the settings.
  EXPECT_EQ(data.program, AppData::defaultProgram(data.settings));

  EXPECT_EQ(setGoals(goals([](GoalChange& g) { g.trainingDays = std::set<int64_t>{7}; })),
            "Training days: Sat. The program is now Full Body, built for 1 day a week.");
  EXPECT_EQ(setGoals(goals([](GoalChange& g) { g.trainingDays = std::set<int64_t>{1, 2, 3, 4, 5, 6, 7}; })),
            "Training days: Sun, Mon, Tue, Wed, Thu, Fri, Sat. The program is now Push / Pull / Legs × 2, built "
            "for 7 days a week.");
}

TEST_F(GoalChangesTest, AutomaticTargetsAlone) {
  // All four are set by hand, so that each has something to clear; with none left, the sentence
  // ends in the weekly clause.
  data.settings.calorieTarget = 2000;
  data.settings.proteinTarget = 120;
  data.settings.carbTarget = 200;
  data.settings.fatTarget = 60;
  EXPECT_EQ(setGoals(goals([](GoalChange& g) { g.automaticTargets = true; })),
            "Holding 75 kg. Targets: about 2,600 kcal, 150 g protein, 345 g carbs, 70 g fat a day, adjusted by Kova "
            "every week.");
  EXPECT_EQ(data.settings.calorieTarget, std::nullopt);
  EXPECT_EQ(data.settings.proteinTarget, std::nullopt);
  EXPECT_EQ(data.settings.carbTarget, std::nullopt);
  EXPECT_EQ(data.settings.fatTarget, std::nullopt);
}

TEST_F(GoalChangesTest, TheTargetsSentenceFollowsTheWeightToReach) {
  // A target given with automatic targets is cleared again; both sentences stay.
  EXPECT_EQ(setGoals(goals([](GoalChange& g) {
              // The target is written and told first, then cleared by the switch to automatic,
              // which is why the answer names both 2,500 and 2,600.
              g.calorieTarget = 2500;
              g.automaticTargets = true;
            })),
            "Calorie target: about 2,500 kcal a day. Holding 75 kg. Targets: about 2,600 kcal, 150 g protein, 345 g "
            "carbs, 70 g fat a day, adjusted by Kova every week.");
  EXPECT_EQ(data.settings.calorieTarget, std::nullopt);

  // A target still set by hand drops the last clause.
  data.settings.goalWeight = 70;
  EXPECT_EQ(setGoals(goals([](GoalChange& g) {
              // 150 g is also the automatic figure at 75 kg, but the clause goes because a target
              // is stored, not because it differs.
              g.proteinTarget = 150;
              g.clearsGoalWeight = true;
            })),
            "Protein target: 150 g a day. Holding 75 kg. Targets: about 2,600 kcal, 150 g protein, 345 g carbs, 70 g "
            "fat a day.");
  EXPECT_EQ(data.settings.goalWeight, std::nullopt);

  // A given weight to reach wins over clearing it, and is kept to 0.1 kg.
  const std::string message = setGoals(goals([](GoalChange& g) {
    g.goalWeight = 80.25;
    g.clearsGoalWeight = true;
  }));
  EXPECT_EQ(data.settings.goalWeight, 80.3);
  EXPECT_TRUE(message.starts_with("Gaining to 80.3 kg, about 0.2 kg a week. Targets: about ")) << message;
}

TEST_F(GoalChangesTest, TheCoachStartsAfreshOnANewWeightToReach) {
  data.settings.hasOnboarded = true;
  // A coach state in mid-course. The new goal starts it over: 150 returns to 0, the date moves
  // from 1 December to today, and the last field takes the new 70.
  data.settings.coach = CoachState{150, "2026-12-01", "You are on track.", std::nullopt};
  setGoals(goals([](GoalChange& g) { g.goalWeight = 70; }));
  EXPECT_EQ(data.settings.coach, (CoachState{0, "2026-12-25", "", 70.0}));
}

TEST_F(GoalChangesTest, ABodyWeightGivenAlongIsTheOneTheTargetsReckonWith) {
  // 80 kg, not the 75 kg held before: 2,800 kcal to hold it.
  EXPECT_EQ(setGoals(goals([](GoalChange& g) {
              // The review runs before the body weight's own step, so setGoals stores 80 ahead of
              // it; otherwise the sentence would still hold 75 kg. The body weight's sentence
              // keeps its place at the end.
              g.bodyWeight = 80;
              g.automaticTargets = true;
            })),
            "Holding 80 kg. Targets: about 2,800 kcal, 160 g protein, 360 g carbs, 80 g fat a day, adjusted by Kova "
            "every week. Body weight: 80 kg.");

  data.settings.bodyweight = 75;
  EXPECT_EQ(setGoals(goals([](GoalChange& g) {
              // Stored as 70 before the review, which is exactly the weight to reach, so the
              // answer speaks of holding it.
              g.bodyWeight = 70.04;
              g.goalWeight = 70;
            })),
            "At 70 kg: holding it. Targets: about 2,500 kcal, 140 g protein, 330 g carbs, 70 g fat a day, adjusted "
            "by Kova every week. Body weight: 70 kg.");

  data.settings.bodyweight = 75;
  data.settings.goalWeight = 72;
  const std::string cleared = setGoals(goals([](GoalChange& g) {
    g.bodyWeight = 90;
    g.clearsGoalWeight = true;
  }));
  EXPECT_TRUE(cleared.starts_with("Holding 90 kg. Targets: about 3,200 kcal, ")) << cleared;
  EXPECT_TRUE(cleared.ends_with(" Body weight: 90 kg.")) << cleared;

  // A body weight out of bounds still refuses the whole change in its own step.
  data.settings.bodyweight = 75;
  expectRefused(C::SetGoals{goals([](GoalChange& g) {
                  // Not stored ahead of the review, which therefore reckons with 75 kg; the
                  // refusal comes only in the later step.
                  g.bodyWeight = 251;
                  g.automaticTargets = true;
                })},
                "Body weight is between 30 and 250 kg.");
}

TEST_F(GoalChangesTest, TodaysGoalSnapshotIsWrittenOnEverySuccess) {
  DayRecord yesterday;
  // These values differ from the current settings, so a snapshot written to the wrong day would
  // show.
  yesterday.deepWorkGoal = 100;
  yesterday.trainingPlanned = false;
  yesterday.bedtimeGoal = 1300;
  data.days["2026-12-24"] = yesterday;

  setGoals(goals([](GoalChange& g) { g.sleepBy = 1350; }));
  // Friday is a training day under the default weekdays.
  const DayRecord today = data.record("2026-12-25");
  // Only the bedtime was named, but the snapshot takes in the other goals as they stand in the
  // settings.
  EXPECT_EQ(today.deepWorkGoal, 180);
  EXPECT_EQ(today.trainingPlanned, true);
  EXPECT_EQ(today.bedtimeGoal, 1350);
  EXPECT_EQ(data.record("2026-12-24"), yesterday);

  // Monday alone: today, a Friday, stops being a planned training day, and the second snapshot
  // replaces the first.
  setGoals(goals([](GoalChange& g) { g.trainingDays = std::set<int64_t>{2}; }));
  EXPECT_EQ(data.record("2026-12-25").trainingPlanned, false);
  EXPECT_EQ(data.record("2026-12-24"), yesterday);
}

}  // namespace
}  // namespace kova
