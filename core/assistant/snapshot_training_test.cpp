/*
 * Checks the trees built for a workout in progress and for a program workout by comparing them
 * with literal nlohmann trees or single keys. Small builders make sessions whose times are all
 * offsets in seconds from one fixed start, so the results do not hang on the clock. The program
 * tests run the planner on the same data first and derive the expected entry from its fit, so the
 * lifts it picks are not written down here. The last test does pin the planner's estimates,
 * because its rounding cases need exact seconds.
 */
#include "core/assistant/snapshot_training.h"

#include <gtest/gtest.h>

#include "core/assistant/snapshot_test_support.h"
#include "core/daily/daily_test_support.h"
#include "core/workouts/planned_workout.h"

namespace kova::Snapshot {
namespace {

using nlohmann::json;
using snapshot_test::sameTree;
using testing::at;

const Date kStart = at(2026, 3, 4, 18, 0);

// The weight selects the form of the set text: 80 gives "80 kg × 8", 0 gives "BW × 12", -20 gives
// "−20 kg × 6" and no weight gives "– × 10". A completion time is what makes a set done. All sets
// share one id, so these tests cannot tell sets apart by it.
SessionSet set(std::optional<double> weight, int64_t reps, bool done) {
  return SessionSet{"5E7A0000-0000-4000-8000-000000000000", weight, reps, std::nullopt,
                    done ? std::optional<Date>(kStart + 300) : std::nullopt};
}

// Rest, headline and reason are the same for every lift and come back as "rest_seconds", "plan"
// and "plan_why".
SessionExercise lift(std::string id, std::vector<SessionSet> sets) {
  SessionExercise e;
  e.id = "E0000000-0000-4000-8000-000000000000", e.exerciseID = std::move(id), e.sets = std::move(sets);
  e.restSeconds = 120, e.headline = "Add 2.5 kg", e.reason = "All reps last time.";
  return e;
}

WorkoutSession inProgress(std::vector<SessionExercise> exercises) {
  WorkoutSession w;
  w.id = "A0000000-0000-4000-8000-000000000001", w.workoutID = "push-a", w.name = "Push A";
  w.startedAt = kStart, w.exercises = std::move(exercises);
  return w;
}

TEST(SnapshotActiveWorkout, TheWorkoutSetBySet) {
  SessionExercise bench = lift("bench-press", {set(80, 8, true), set(80, 8, true), set(82.5, 6, false)});
  bench.previous = {LoggedSet{77.5, 8, std::nullopt, false}, LoggedSet{77.5, 7, std::nullopt, false}};
  SessionExercise pushUp = lift("push-up", {set(0, 12, true), set(-20, 6, false)});
  pushUp.previous = {LoggedSet{0, 15, std::nullopt, false}};
  // A swapped-out lift still counts: its sets are part of the 3 done and 6 in total, and its 12 ×
  // 52 = 624 kg is part of the volume.
  pushUp.swappedOut = true;
  SessionExercise own = lift("my-own-lift", {set(std::nullopt, 10, false)});
  AppData data;
  // The push-up done at weight 0 gets its 52 kg a rep from this body weight; its open set at -20
  // adds nothing.
  data.settings.bodyweight = 80;
  // 2 × 640 + 12 × 52 = 1904 kg.
  json entry = activeWorkout(inProgress({bench, pushUp, own}), RestState{90, 180, "Barbell bench press"}, data,
                             kStart + 119);
  // The whole tree is compared, so an added or missing key fails too. The list without previous
  // sets is spelled json::array() because bare braces would not give an empty array.
  EXPECT_TRUE(sameTree(
      entry,
      {{"name", "Push A"},
       {"workout_id", "push-a"},
       {"elapsed_minutes", 1},
       {"sets_done", 3},
       {"sets_total", 6},
       {"volume_kg", 1904},
       {"exercises",
        {{{"exercise_id", "bench-press"},
          {"name", "Barbell bench press"},
          {"primary_muscle", "Chest"},
          {"swapped_out", false},
          {"rest_seconds", 120},
          {"plan", "Add 2.5 kg"},
          {"plan_why", "All reps last time."},
          {"previous_session_sets", {"77.5 kg × 8", "77.5 kg × 7"}},
          {"sets",
           {{{"set", 1}, {"target", "80 kg × 8"}, {"done", true}},
            {{"set", 2}, {"target", "80 kg × 8"}, {"done", true}},
            {{"set", 3}, {"target", "82.5 kg × 6"}, {"done", false}}}}},
         {{"exercise_id", "push-up"},
          {"name", "Push-up"},
          {"primary_muscle", "Chest"},
          {"swapped_out", true},
          {"rest_seconds", 120},
          {"plan", "Add 2.5 kg"},
          {"plan_why", "All reps last time."},
          {"previous_session_sets", {"BW × 15"}},
          {"sets", {{{"set", 1}, {"target", "BW × 12"}, {"done", true}}, {{"set", 2}, {"target", "−20 kg × 6"}, {"done", false}}}}},
         {{"exercise_id", "my-own-lift"},
          {"name", "my-own-lift"},
          {"primary_muscle", ""},
          {"swapped_out", false},
          {"rest_seconds", 120},
          {"plan", "Add 2.5 kg"},
          {"plan_why", "All reps last time."},
          {"previous_session_sets", json::array()},
          {"sets", {{{"set", 1}, {"target", "– × 10"}, {"done", false}}}}}}},
       {"next_set", {{"exercise", "Barbell bench press"}, {"set", 3}, {"of", 3}, {"target", "82.5 kg × 6"}}},
       {"rest_timer", {{"remaining_seconds", 90}, {"total_seconds", 180}, {"after", "Barbell bench press"}}}}));
}

// Covers the edges one value at a time: 119 seconds is 1 minute where rounding would give 2, and a
// start that lies 600 seconds ahead gives 0 rather than -10.
TEST(SnapshotActiveWorkout, ElapsedMinutesRestTimerNextSetAndVolume) {
  const struct {
    double seconds;
    int64_t minutes;
  } elapsed[] = {{59, 0}, {119, 1}, {-600, 0}, {7200, 120}};
  for (const auto& c : elapsed) {
    EXPECT_EQ(activeWorkout(inProgress({}), std::nullopt, AppData{}, kStart + c.seconds)["elapsed_minutes"], c.minutes)
        << c.seconds;
  }
  const struct {
    int64_t remaining;
    bool shown;
  } rests[] = {{0, false}, {-5, false}, {1, true}};
  // A rest that has run out leaves the key out altogether instead of writing a null or a zero.
  for (const auto& c : rests) {
    EXPECT_EQ(activeWorkout(inProgress({}), RestState{c.remaining, 90, "x"}, AppData{}, kStart).contains("rest_timer"), c.shown)
        << c.remaining;
  }

  // No lifts: nothing done, nothing next.
  json empty = activeWorkout(inProgress({}), std::nullopt, AppData{}, kStart);
  EXPECT_EQ(empty["sets_done"], 0);
  EXPECT_EQ(empty["sets_total"], 0);
  EXPECT_EQ(empty["volume_kg"], 0);
  EXPECT_TRUE(sameTree(empty["exercises"], json::array()));
  EXPECT_FALSE(empty.contains("next_set"));

  // The first open set in session order, even when a later lift has begun; none when all done.
  WorkoutSession session = inProgress({lift("bench-press", {set(80, 8, true), set(80, 8, true), set(80, 8, false)}),
                                       lift("barbell-row", {set(60, 10, true), set(60, 10, false)})});
  // The row's second set is open as well, so an answer of 2 would mean that the search had
  // followed the lift begun last.
  EXPECT_EQ(activeWorkout(session, std::nullopt, AppData{}, kStart)["next_set"]["set"], 3);
  session.exercises[0].sets[2].completedAt = kStart;
  session.exercises[1].sets[1].completedAt = kStart;
  json done = activeWorkout(session, std::nullopt, AppData{}, kStart);
  EXPECT_FALSE(done.contains("next_set"));
  // A finished set keeps its text under "target".
  EXPECT_EQ(done["exercises"][1]["sets"][1]["target"], "60 kg × 10");

  // The volume to the whole kilogram, halves away from zero; no workout id gives the empty text.
  const struct {
    double weight;
    int64_t volume;
  } volumes[] = {{1234.5, 1235}, {1234.4, 1234}};
  // 1234.5 is exact in binary, so it is a true half; rounding halves to even would give 1234.
  for (const auto& c : volumes) {
    WorkoutSession one = inProgress({lift("bench-press", {set(c.weight, 1, true)})});
    one.workoutID.reset();
    json entry = activeWorkout(one, std::nullopt, AppData{}, kStart);
    EXPECT_EQ(entry["volume_kg"], c.volume) << c.weight;
    EXPECT_EQ(entry["workout_id"], "");
  }
}

TEST(SnapshotProgramWorkout, FittedToTheSessionLength) {
  AppData data;
  data.settings.sessionMinutes = 30;
  // The tuned range 4 to 6 is what must come back as "4-6" in the first exercise.
  data.tunings["bench-press"] = ExerciseTuning{ClosedRange{4, 6}, 2.5, 20, std::nullopt};
  WorkoutPlan plan;
  plan.id = "push-a", plan.name = "Push A", plan.focus = "Chest and shoulders";
  plan.exercises = {{"bench-press", 4, 2, 1}, {"db-shoulder-press", 3, 2, 2}, {"cable-fly", 3, 2, 3},
                    {"db-lateral-raise", 4, 2, 3}, {"triceps-pushdown", 3, 2, 3}, {"my-own-lift", 3, 1, 3}};
  // The planner finds the workout by index in the program, while programWorkout also takes the
  // plan itself, so both must hold the same plan.
  data.program.workouts = {plan};

  const std::optional<PlannedWorkout> planned = Workouts::planned(0, data);
  ASSERT_TRUE(planned);
  json entry = programWorkout(0, plan, data);
  EXPECT_EQ(entry["id"], "push-a");
  EXPECT_EQ(entry["name"], "Push A");
  EXPECT_EQ(entry["focus"], "Chest and shoulders");
  // Rounds seconds to minutes in whole numbers, halves up: 1770 gives 3600 / 120 = 30 and 1769
  // gives 3598 / 120 = 29.
  EXPECT_EQ(entry["about_minutes"], (planned->fitted.estimatedSeconds * 2 + 60) / 120);
  // Stops here on a different count, since the loop below indexes both lists by the same position.
  ASSERT_EQ(entry["exercises"].size(), planned->fitted.exercises.size());
  json heldBack = json::array();
  // Walking the plan rather than the fit puts the expected ids in plan order.
  for (const PlannedExercise& lift : plan.exercises) {
    bool kept = false;
    for (const FittedExercise& fitted : planned->fitted.exercises) kept = kept || fitted.exerciseID == lift.exerciseID;
    if (!kept) heldBack.push_back(lift.exerciseID);
  }
  // The fixture has a lift the planner leaves out for time.
  EXPECT_FALSE(heldBack.empty());
  EXPECT_TRUE(sameTree(entry["held_back"], heldBack));
  for (std::size_t i = 0; i < planned->fitted.exercises.size(); ++i) {
    EXPECT_EQ(entry["exercises"][i]["exercise_id"], planned->fitted.exercises[i].exerciseID);
    EXPECT_EQ(entry["exercises"][i]["sets"], planned->fitted.exercises[i].sets);
  }
  EXPECT_TRUE(sameTree(entry["exercises"][0],
                       {{"exercise_id", "bench-press"}, {"name", "Barbell bench press"}, {"sets", planned->fitted.exercises[0].sets},
                        {"rep_range", "4-6"}}));

  // An index outside the program: nothing fitted, every plan lift held back in plan order.
  json outside = programWorkout(3, plan, data);
  // The program has one workout, so index 3 has no fit, yet the plan passed in still supplies the
  // lifts to hold back.
  EXPECT_EQ(outside["about_minutes"], 0);
  EXPECT_TRUE(sameTree(outside["exercises"], json::array()));
  EXPECT_EQ(outside["held_back"].size(), plan.exercises.size());
}

TEST(SnapshotProgramWorkout, AboutMinutesRoundHalvesUp) {
  // Fits of the default program whose estimates end on half a minute and just below it.
  const struct {
    int64_t index;
    int64_t sessionMinutes;
    // The estimate expected from the planner: 4770 seconds is 79.5 minutes and goes up to 80, 3989
    // is just under 66.5 and goes down to 66.
    int64_t seconds;
    int64_t minutes;
  } cases[] = {{1, 80, 4770, 80}, {0, 67, 3989, 66}};
  for (const auto& c : cases) {
    AppData data;
    data.settings.sessionMinutes = c.sessionMinutes;
    // Pins the estimate before the rounding is looked at. If the default program or the planner's
    // timing changes, this fails first, and new session lengths that land on these edges are
    // needed.
    ASSERT_EQ(Workouts::planned(c.index, data)->fitted.estimatedSeconds, c.seconds) << c.index;
    EXPECT_EQ(programWorkout(c.index, data.program.workouts[static_cast<std::size_t>(c.index)], data)["about_minutes"],
              c.minutes)
        << c.seconds;
  }
}

}  // namespace
}  // namespace kova::Snapshot
