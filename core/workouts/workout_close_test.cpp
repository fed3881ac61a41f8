/*
 * Exercises closing a session, deriving its structure, comparing it with the plan and adopting it
 * into the program. The closing, structure and plan tests share one fixture that mixes
 * swapped-out, half-done and untouched exercises; the adoption tests work on a small program whose
 * two workouts carry the same id. Times are offsets in seconds from `kMorning`, so the
 * twenty-minute limit can be tested to the second.
 */
#include "core/workouts/workout_close.h"

#include <gtest/gtest.h>

#include "core/workouts/workouts_test_support.h"

namespace kova {
namespace {

using namespace workouts_test;

// The latest completion time in the fixture below, from which the closing delays are counted.
const double lastSet = kMorning + 3000;

// One session with the awkward cases together: a swapped-out press with a done set, an exercise
// with one done and one open set, a curl with nothing done, and a leg extension whose later set
// comes first. Taking the final set of the list as the last one would give `kMorning + 1200`
// instead of `lastSet`.
WorkoutSession finishedLate() {
  SessionExercise swapped = exercise("bench-press", {doneSet(60, 8, kMorning + 600)});
  swapped.swappedOut = true;
  WorkoutSession live = session("W", kMorning,
                                {std::move(swapped), exercise("db-bench-press", {doneSet(20, 10, kMorning + 900), openSet(20, 10)}),
                                 exercise("db-curl", {openSet(10, 12)}),
                                 exercise("leg-extension", {doneSet(40, 12, lastSet), doneSet(40, 12, kMorning + 1200)})},
                                std::string("full-body-a"));
  live.finishedAt = Date(kMorning + 99999);  // not looked at
  return live;
}

TEST(Close, KeepsDoneSetsAndTheStructureAsItEnded) {
  const std::optional<WorkoutSession> closed = Workouts::close(finishedLate(), Date(lastSet + 60));
  ASSERT_TRUE(closed);
  // Four exercises go in and three remain; the lines below index up to 2.
  ASSERT_EQ(closed->exercises.size(), 3u);
  EXPECT_EQ(closed->exercises[0].exerciseID, "bench-press");
  EXPECT_EQ(closed->exercises[1].sets, std::vector<SessionSet>{doneSet(20, 10, kMorning + 900)});
  EXPECT_EQ(closed->exercises[2].exerciseID, "leg-extension");
  // The curl was left open: dropped from the exercises, kept in the structure; the swapped-out
  // press stays with its done set but is no part of the structure.
  EXPECT_EQ(closed->structure, (std::vector<std::string>{"db-bench-press", "db-curl", "leg-extension"}));
  // Sixty seconds is well within the limit, so the session ends at the closing time.
  EXPECT_EQ(closed->finishedAt, Date(lastSet + 60));
  EXPECT_EQ(closed->id, "W");
  EXPECT_EQ(closed->workoutID, "full-body-a");
}

TEST(Close, EndsAtTheLastSetWhenClosedMoreThanTwentyMinutesLater) {
  const struct {
    double after;
    // The limit itself still counts as in time: 1200 ends at the closing time, 1201 falls back to
    // the last set.
    double finished;
  } cases[] = {{0, lastSet}, {1199, lastSet + 1199}, {1200, lastSet + 1200}, {1201, lastSet}, {1500, lastSet}};
  for (const auto& c : cases) {
    EXPECT_EQ(Workouts::close(finishedLate(), Date(lastSet + c.after))->finishedAt, Date(c.finished)) << c.after;
  }
}

// Covers both ways to have nothing: an exercise with only open sets, and no exercises at all.
TEST(Close, NothingDoneLeavesNothingToKeep) {
  EXPECT_FALSE(Workouts::close(session("W", kMorning, {exercise("db-curl", {openSet(10, 12)})}), Date(kMorning)));
  EXPECT_FALSE(Workouts::close(session("W", kMorning, {}), Date(kMorning)));
}

TEST(Structure, StoredStructureWins) {
  WorkoutSession live = finishedLate();
  EXPECT_EQ(Workouts::structure(live), (std::vector<std::string>{"db-bench-press", "db-curl", "leg-extension"}));
  // Names a lift the session does not contain, which shows that the stored list is taken as it is,
  // by `structure` and by `close` alike.
  live.structure = std::vector<std::string>{"squat"};
  EXPECT_EQ(Workouts::structure(live), std::vector<std::string>{"squat"});
  EXPECT_EQ(Workouts::close(live, Date(lastSet))->structure, std::vector<std::string>{"squat"});
}

// The fixture's structure is the same in each row; only the workout id and the plan vary. The "no
// workout" row has a plan that differs, so its false result comes from the missing id alone.
TEST(ChangedFromPlan, OnlyAPlannedSessionWhoseStructureDiffers) {
  const std::vector<std::string> ids{"db-bench-press", "db-curl", "leg-extension"};
  const struct {
    const char* what;
    std::optional<std::string> workoutID;
    std::optional<std::vector<std::string>> planned;
    bool changed;
  } cases[] = {
      {"as planned", "full-body-a", ids, false},
      {"swapped", "full-body-a", std::vector<std::string>{"bench-press", "db-curl", "leg-extension"}, true},
      {"reordered", "full-body-a", std::vector<std::string>{"db-curl", "db-bench-press", "leg-extension"}, true},
      {"one more planned", "full-body-a", std::vector<std::string>{"db-bench-press", "db-curl", "leg-extension", "dip"}, true},
      {"no workout", std::nullopt, std::vector<std::string>{"dip"}, false},
      {"no plan", "full-body-a", std::nullopt, false},
  };
  for (const auto& c : cases) {
    WorkoutSession live = finishedLate();
    live.workoutID = c.workoutID;
    live.planned = c.planned;
    EXPECT_EQ(Workouts::changedFromPlan(live), c.changed) << c.what;
  }
}

// The numbers after each exercise id are its set count, its minimum sets and its priority. Both
// workouts have the id "a", so a test can tell whether only the first match is rewritten.
Program twoWorkouts() {
  const std::vector<PlannedExercise> a{{"bench-press", 4, 2, 1}, {"db-curl", 3, 2, 3}, {"lat-pulldown", 3, 2, 1},
                                       {"hip-thrust", 3, 2, 2}};
  return Program{"Test", "", {WorkoutPlan{"a", "A", "", a}, WorkoutPlan{"a", "A again", "", a}}};
}

// The session is adopted without being closed first, so open sets count: the first dumbbell press
// has one done and two open sets and gives 3. Its second entry, with one set, repeats an id and is
// ignored.
TEST(AdoptIntoProgram, TheSessionsStructureThenTheUnplannedOldExercises) {
  SessionExercise swapped = exercise("bench-press", {doneSet(60, 8)});
  swapped.swappedOut = true;
  WorkoutSession done = session("W", kMorning,
                                {std::move(swapped), exercise("db-bench-press", {doneSet(20, 10), openSet(20, 10), openSet(20, 10)}),
                                 exercise("db-curl", {doneSet(10, 12)}), exercise("leg-extension", {doneSet(40, 12)}),
                                 exercise("db-bench-press", {doneSet(22, 8)}), exercise("my-own-lift", {doneSet(5, 5)})},
                                std::string("a"));
  // The bench press and the pulldown are planned but not in the structure, so they leave the
  // workout. The hip thrust is not listed here and therefore survives at the end.
  done.planned = std::vector<std::string>{"bench-press", "db-curl", "lat-pulldown"};
  Program program = twoWorkouts();
  Workouts::adoptIntoProgram(done, program);
  EXPECT_EQ(program.workouts[0].exercises, (std::vector<PlannedExercise>{
                                                {"db-bench-press", 3, 2, 2},  // compound, first one's sets
                                                {"db-curl", 3, 2, 3},         // kept as planned
                                                {"leg-extension", 2, 2, 3},   // isolation, at least 2 sets
                                                {"my-own-lift", 2, 2, 3},     // not in the catalogue
                                                {"hip-thrust", 3, 2, 2},      // never planned for this session
                                            }));
  EXPECT_EQ(program.workouts[1], twoWorkouts().workouts[1]);  // only the first workout of the id
  EXPECT_EQ(program.workouts[0].name, "A");
}

TEST(AdoptIntoProgram, AStoredStructureNamingALiftTheSessionLacksGivesItThreeSets) {
  WorkoutSession done = session("W", kMorning, {exercise("db-curl", {doneSet(10, 12)})}, std::string("a"));
  // The dip has no exercise in the session to count sets from, so it falls back to 3; its second
  // mention is dropped.
  done.structure = std::vector<std::string>{"dip", "db-curl", "dip"};
  Program program = twoWorkouts();
  Workouts::adoptIntoProgram(done, program);
  // Without a planned list every old exercise is unplanned and follows.
  EXPECT_EQ(program.workouts[0].exercises,
            (std::vector<PlannedExercise>{{"dip", 3, 2, 2}, {"db-curl", 3, 2, 3}, {"bench-press", 4, 2, 1},
                                          {"lat-pulldown", 3, 2, 1}, {"hip-thrust", 3, 2, 2}}));
}

// Tries a session without a workout id first, then one whose id matches no workout. The program is
// compared whole with a freshly built one.
TEST(AdoptIntoProgram, WithoutAMatchingWorkoutNothingChanges) {
  WorkoutSession done = session("W", kMorning, {exercise("dip", {doneSet(0, 8)})});
  Program program = twoWorkouts();
  Workouts::adoptIntoProgram(done, program);
  done.workoutID = "b";
  Workouts::adoptIntoProgram(done, program);
  EXPECT_EQ(program, twoWorkouts());
}

}  // namespace
}  // namespace kova
