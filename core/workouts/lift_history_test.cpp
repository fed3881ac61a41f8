#include "core/workouts/lift_history.h"

#include <gtest/gtest.h>

#include "core/base/calendar_test_support.h"
#include "core/workouts/workouts_test_support.h"

namespace kova {
namespace {

using namespace workouts_test;

TEST(LatestDate, KeepsTheLatestAndNoneForNoDates) {
  EXPECT_FALSE(Workouts::latestDate({}));
  EXPECT_EQ(Workouts::latestDate({Date(3), Date(5), Date(1), Date(5)}), Date(5));
  EXPECT_EQ(Workouts::latestDate({Date(-2)}), Date(-2));
}

TEST(LoggedSet, MissedRepsAtThePrescribedLoadCountAsNoReserve) {
  const struct {
    const char* what;
    SessionSet set;
    std::optional<LoggedSet> logged;
  } cases[] = {
      {"open", openSet(80, 8, target(80, 8)), std::nullopt},
      {"no weight", doneSet(std::nullopt, 8), std::nullopt},
      {"no reps", doneSet(80, 0), std::nullopt},
      {"negative reps", doneSet(80, -3), std::nullopt},
      {"no target", doneSet(80, 6), LoggedSet{80, 6, std::nullopt, false}},
      {"target met", doneSet(80, 8, kMorning, target(80, 8)), LoggedSet{80, 8, std::nullopt, false}},
      {"short at the load", doneSet(80, 6, kMorning, target(80, 8)), LoggedSet{80, 6, 0, false}},
      {"short just under the load", doneSet(79.99, 6, kMorning, target(80, 8)), LoggedSet{79.99, 6, 0, false}},
      {"short at a lower load", doneSet(77.5, 6, kMorning, target(80, 8)), LoggedSet{77.5, 6, std::nullopt, false}},
      {"short, target without weight", doneSet(40, 6, kMorning, target(std::nullopt, 8)), LoggedSet{40, 6, 0, false}},
      {"all-out target", doneSet(80, 6, kMorning, target(80, 8, {8, 12}, 0, true)), LoggedSet{80, 6, 0, false}},
      {"assisted", doneSet(-20, 6, kMorning, target(-20, 8)), LoggedSet{-20, 6, 0, false}},
  };
  for (const auto& c : cases) EXPECT_EQ(Workouts::loggedSet(c.set), c.logged) << c.what;
}

TEST(ExerciseLog, KeepsTheLoggableSetsInOrderWithThePhase) {
  const SessionPhase phase = SessionPhase::returning(1, 4, 100, 8);
  const SessionExercise lift =
      exercise("bench-press", {doneSet(60, 10), openSet(60, 10), doneSet(std::nullopt, 8), doneSet(62.5, 8)}, phase);
  const std::optional<ExerciseLog> log = Workouts::exerciseLog(lift, Date(50));
  ASSERT_TRUE(log);
  EXPECT_EQ(*log, (ExerciseLog{Date(50), {{60, 10, std::nullopt, false}, {62.5, 8, std::nullopt, false}}, phase}));
  EXPECT_FALSE(Workouts::exerciseLog(exercise("bench-press", {openSet(60, 10), doneSet(60, 0)}), Date(50)));
}

TEST(History, EarliestSessionFirstWithOneLogPerExercise) {
  const std::vector<WorkoutSession> sessions{
      session("C", 300, {exercise("bench-press", {doneSet(70, 8)})}),
      session("A", 100, {exercise("bench-press", {doneSet(60, 8)}), exercise("db-curl", {doneSet(10, 12)}),
                         exercise("bench-press", {doneSet(50, 12)})}),
      session("B", 200, {exercise("bench-press", {openSet(65, 8)})}),  // nothing done: no log
      session("D", 300, {exercise("bench-press", {doneSet(72.5, 8)})}),
  };
  const std::vector<ExerciseLog> logs = Workouts::history("bench-press", sessions);
  ASSERT_EQ(logs.size(), 4u);
  EXPECT_EQ(logs[0].date, Date(100));
  EXPECT_EQ(logs[0].sets[0].weight, 60);
  EXPECT_EQ(logs[1].date, Date(100));
  EXPECT_EQ(logs[1].sets[0].weight, 50);
  // Sessions of the same moment keep their document order.
  EXPECT_EQ(logs[2].sets[0].weight, 70);
  EXPECT_EQ(logs[3].sets[0].weight, 72.5);
  EXPECT_TRUE(Workouts::history("squat", sessions).empty());
}

TEST(DaysSinceTrained, CalendarDaysSinceTheLatestSessionOfThePrimaryMuscle) {
  const Calendar& berlin = testing::berlin();
  const Date lateMonday = *berlin.date(2026, 3, 9, 23, 30);
  const Date earlyTuesday = *berlin.date(2026, 3, 10, 0, 30);
  const Date fridayNight = *berlin.date(2026, 3, 13, 23, 0);
  const std::vector<WorkoutSession> sessions{
      session("A", lateMonday.sinceReference, {exercise("bench-press", {doneSet(60, 8)})}),
      // Chest only as a secondary muscle of the close-grip press, and a press with nothing done:
      // neither counts.
      session("B", fridayNight.sinceReference,
              {exercise("close-grip-bench", {doneSet(60, 8)}), exercise("db-bench-press", {openSet(20, 8)})}),
      session("C", fridayNight.sinceReference, {exercise("not-in-catalogue", {doneSet(60, 8)})}),
  };
  EXPECT_EQ(Workouts::daysSinceTrained(Muscle::chest, sessions, earlyTuesday, berlin), 1);
  EXPECT_EQ(Workouts::daysSinceTrained(Muscle::chest, sessions, lateMonday + 60, berlin), 0);
  EXPECT_EQ(Workouts::daysSinceTrained(Muscle::chest, sessions, lateMonday - 86400 * 3, berlin), 0);
  EXPECT_EQ(Workouts::daysSinceTrained(Muscle::triceps, sessions, fridayNight + 7200, berlin), 1);
  EXPECT_FALSE(Workouts::daysSinceTrained(Muscle::quads, sessions, earlyTuesday, berlin));

  // The latest session counts wherever the document keeps it.
  std::vector<WorkoutSession> unordered = sessions;
  unordered.insert(unordered.begin(),
                   session("D", fridayNight.sinceReference - 3600, {exercise("push-up", {doneSet(0, 12)})}));
  EXPECT_EQ(Workouts::daysSinceTrained(Muscle::chest, unordered, fridayNight + 7200, berlin), 1);
  EXPECT_EQ(Workouts::lastTrained({Muscle::chest, Muscle::triceps, Muscle::quads}, unordered),
            (std::map<Muscle, Date>{{Muscle::chest, fridayNight - 3600}, {Muscle::triceps, fridayNight}}));
}

}  // namespace
}  // namespace kova
