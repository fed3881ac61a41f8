/*
 * Checks the credit a session gives to muscles and the workout that follows from it. The expected
 * plans come from `planned` at a fixed position, so a failure points at the suggestion and not at
 * the fit. The last test also compares `next`, which leaves out the muscles of older sessions,
 * with the scheduler run over full stamps.
 */
#include "core/workouts/session_stamps.h"

#include <gtest/gtest.h>

#include "core/training/exercise_library.h"
#include "core/workouts/workouts_test_support.h"

namespace kova {
namespace {

using namespace workouts_test;

TEST(Stamp, DoneSetsCreditThePrimaryAndHalfToSecondaryMuscles) {
  const WorkoutSession done =
      session("A", kMorning,
              {exercise("bench-press", {doneSet(60, 8), doneSet(60, 8), openSet(60, 8)}),  // chest; front delts, triceps
               exercise("triceps-pushdown", {doneSet(30, 12)}), exercise("db-curl", {openSet(10, 12)}),
               exercise("my-own-lift", {doneSet(10, 10)})},
              std::string("full-body-a"));
  const SessionStamp stamp = Workouts::stamp(done);
  EXPECT_EQ(stamp.date, Date(kMorning));
  EXPECT_EQ(stamp.workoutID, "full-body-a");
  // Two done bench sets give the chest 2 and the front delts 2 × 0.5 = 1. The triceps get 1 from
  // the bench and 1 from the pushdown as its primary muscle. The open sets and the lift outside
  // the catalogue add nothing.
  EXPECT_EQ(stamp.muscles, (MuscleSets{{Muscle::chest, 2}, {Muscle::frontDelts, 1}, {Muscle::triceps, 2}}));

  const WorkoutSession foreign = session("B", kMorning, {exercise("my-own-lift", {doneSet(10, 10)})});
  EXPECT_TRUE(Workouts::stamp(foreign).muscles.empty());
  EXPECT_EQ(Workouts::stamps({done, foreign}), (std::vector<SessionStamp>{stamp, Workouts::stamp(foreign)}));
}

TEST(Next, TheSchedulersSuggestionPlanned) {
  AppData data = AppData::decode("{}");
  const Date now(kMorning);
  EXPECT_EQ(Workouts::next(data, now), Workouts::planned(0, data));

  ASSERT_GE(data.program.workouts.size(), 2u);
  // Four days is 96 hours, past the recent window, so this session only tells which workout was
  // done last.
  data.sessions = {session("A", kMorning - 4 * 86400, {exercise("bench-press", {doneSet(60, 8)})},
                           data.program.workouts[0].id)};
  EXPECT_EQ(Workouts::next(data, now), Workouts::planned(1, data));

  data.program.workouts.clear();
  EXPECT_FALSE(Workouts::next(data, now));
}

TEST(Next, OnlySessionsOfTheLastFortyHoursMakeMusclesRecent) {
  AppData data = AppData::decode("{}");
  const auto plan = [](std::string id, std::string exerciseID) {
    return WorkoutPlan{id, id, "", {PlannedExercise{std::move(exerciseID), 3, 2, 1}}};
  };
  data.program.workouts = {plan("a", "bench-press"), plan("b", "back-squat"), plan("c", "db-curl")};
  const Date now(kMorning);
  const auto squats = [](double at) {
    return exercise("back-squat", {doneSet(100, 5, at), doneSet(100, 5, at), doneSet(100, 5, at)});
  };
  // After "a" comes "b"; heavy squats five days ago leave its muscles fresh.
  data.sessions = {session("A", kMorning - 4 * 86400, {}, std::string("a")),
                   session("X", kMorning - 5 * 86400, {squats(kMorning - 5 * 86400)})};
  // The session without a workout id is older than "a" and outside the window, so position 1
  // follows.
  EXPECT_EQ(Workouts::next(data, now), Workouts::planned(1, data));
  // Squats 39 hours ago make "b" stale: the scheduler skips to "c", as over the full stamps.
  data.sessions.push_back(session("Y", kMorning - 39 * 3600, {squats(kMorning - 39 * 3600)}));
  const WorkoutSuggestion full =
      Scheduler::suggest(data.program.workouts, Workouts::stamps(data.sessions), now, ExerciseLibrary::byID());
  // Makes sure the squats really changed the order; without it the comparison below could hold for
  // a plain turn to the next workout.
  ASSERT_TRUE(full.reordered);
  EXPECT_EQ(Workouts::next(data, now), Workouts::planned(full.workoutIndex, data));
  EXPECT_EQ(full.workoutIndex, 2);
  // Exactly 40 hours old no longer counts.
  data.sessions.back().startedAt = Date(kMorning - 40 * 3600);
  // Only `startedAt` was moved; the sets still carry their completion time of 39 hours ago. The
  // age is thus taken from the session's start, and 40 hours fails the strict comparison in
  // `next`.
  EXPECT_EQ(Workouts::next(data, now), Workouts::planned(1, data));
}

}  // namespace
}  // namespace kova
