/*
 * Runs the workout changes against the fixture's document and compares sentences, whole outcomes
 * and what is left in `data`. Successful steps go through `perform`, which edits `data` directly,
 * so within a test each step starts from what the one before left. Refusals go through `refusal`,
 * which also checks that the encoded document is unchanged, so many refused cases can share one
 * document. Where the order of checks matters, a case carries two or more faults and expects the
 * sentence of the first.
 */
#include "core/assistant/workout_changes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/assistant/workout_changes_test_support.h"

namespace kova {
namespace {

using C = Change;
using testing::at;
using testing::done;
using testing::entry;
using testing::entryWithSets;
using testing::inProgress;
using testing::open;
using testing::Refused;

// ---- start_workout ----

class StartWorkoutTest : public testing::WorkoutChangesTest {};

// Walks down the checks one at a time: each block removes the obstacle of the one before, so the
// next refusal can show itself.
TEST_F(StartWorkoutTest, RefusesInTheOrderOfItsChecks) {
  // No set is done here; the mere presence of a workout in progress is enough to refuse a start.
  data.activeSession = inProgress({entryWithSets("E1", "bench-press", 3, 0, now)});
  // A workout in progress comes first, whatever workout is named.
  EXPECT_EQ(refusal(C::StartWorkout{}), "A workout is already in progress: Upper A.");
  // A valid id and an unknown one get the same sentence, which shows that the name is not looked
  // up while a workout is in progress.
  EXPECT_EQ(refusal(C::StartWorkout{"lower-a"}), "A workout is already in progress: Upper A.");
  EXPECT_EQ(refusal(C::StartWorkout{"nope"}), "A workout is already in progress: Upper A.");
  // Without this the cases below would stop at the first check again.
  data.activeSession.reset();

  // "current" is no workout of the program here.
  EXPECT_EQ(refusal(C::StartWorkout{"current"}),
            "The program has no workout \"current\". It has: upper-a (Upper A), lower-a (Lower A).");
  // Only the id counts: the display name is refused even though the listing in the answer shows it
  // beside the id.
  EXPECT_EQ(refusal(C::StartWorkout{"Upper A"}),
            "The program has no workout \"Upper A\". It has: upper-a (Upper A), lower-a (Lower A).");

  // Only lifts the catalogue lacks: nothing to start.
  data.program.workouts.push_back(
      WorkoutPlan{"odd", "Odd Day", "", {testing::planned("zercher-squat", 3, 2, 1)}});
  // The plan itself is found, so this refusal comes from the later check on the session that would
  // result.
  EXPECT_EQ(refusal(C::StartWorkout{"odd"}), "Odd Day has no lifts to do.");

  // An empty program gives two different answers: without an id there is nothing to suggest, with
  // one the lookup fails first and its list is empty, hence the bare "It has: .".
  data.program.workouts.clear();
  EXPECT_EQ(refusal(C::StartWorkout{}), "The program has no workout to start.");
  EXPECT_EQ(refusal(C::StartWorkout{"upper-a"}), "The program has no workout \"upper-a\". It has: .");
}

// With no finished workout to go by, the suggestion is the first workout of the program.
TEST_F(StartWorkoutTest, StartsTheSuggestedWorkoutOrTheOneNamed) {
  const ChangeOutcome started = perform(C::StartWorkout{});
  // The whole outcome is compared, so `startedWorkout` has to be set as well as the sentence.
  EXPECT_EQ(started, ChangeOutcome(true, "Started Upper A: 6 lifts.", std::nullopt, true, false));
  ASSERT_TRUE(data.activeSession);
  EXPECT_EQ(data.activeSession->workoutID, "upper-a");
  EXPECT_EQ(data.activeSession->startedAt, now);
  // All six planned lifts survive the fitting to the session length, in the order of the plan.
  EXPECT_EQ(activeIDs(), (std::vector<std::string>{"bench-press", "barbell-row", "overhead-press", "lat-pulldown",
                                                   "db-lateral-raise", "triceps-pushdown"}));
  // A started workout lives in `activeSession` alone until it is finished.
  EXPECT_TRUE(data.sessions.empty());
  EXPECT_TRUE(data.deleted.empty());

  // The second start would be refused as already in progress if the first were still there.
  data.activeSession.reset();
  EXPECT_EQ(perform(C::StartWorkout{"lower-a"}).message, "Started Lower A: 3 lifts.");
  EXPECT_EQ(data.activeSession->workoutID, "lower-a");
}

// The rotation reads `sessions`: with Upper A finished three days ago, Lower A is next.
TEST_F(StartWorkoutTest, WithoutAWorkoutTheRotationMovesOnFromTheLastFinished) {
  // `inProgress` gives the workout the id "upper-a", which ties it to the program; the two dates
  // below turn it into a finished one lasting an hour.
  WorkoutSession last = inProgress({entryWithSets("E1", "bench-press", 3, 3, now - 3 * 86400)});
  last.startedAt = now - 3 * 86400;
  last.finishedAt = now - 3 * 86400 + 3600;
  data.sessions = {last};
  EXPECT_EQ(perform(C::StartWorkout{}).message, "Started Lower A: 3 lifts.");
  // Still just the finished one: starting Lower A adds nothing to the history.
  EXPECT_EQ(data.sessions.size(), 1u);
}

// The counterpart of "6 lifts": a plan with a single lift must read "1 lift".
TEST_F(StartWorkoutTest, OneLiftIsNamedInTheSingular) {
  data.program.workouts = {WorkoutPlan{"solo", "Solo", "", {testing::planned("back-squat", 3, 2, 1)}}};
  EXPECT_EQ(perform(C::StartWorkout{}).message, "Started Solo: 1 lift.");
}

// ---- log_set and unlog_set ----

// Bench press 2 of 4 done; a barbell row swapped out with one done set and an active one
// later; overhead press with its one set done; push-ups; lat pulldown without weights; an
// incline press only swapped out with two done sets.
class SetLoggingTest : public testing::WorkoutChangesTest {
 protected:
  // 09:20 lies between the start of the workout at 09:00 and `now` at 10:00, so a completion time
  // tells whether a set was done before the test or by it.
  const Date earlier = at(2026, 12, 25, 9, 20);

  SetLoggingTest() {
    // `active(i)` counts positions in this list, swapped-out entries included: `active(1)` is E2
    // and `active(3)` is E4. E2 stands before E4 on purpose, so code that took the first barbell
    // row without looking at the flag would pick the wrong one.
    data.activeSession = inProgress({
        entryWithSets("E1", "bench-press", 4, 2, earlier),
        entry("E2", "barbell-row", {done("E2-1", 70, 8, earlier)}, true),
        entryWithSets("E3", "overhead-press", 1, 1, earlier),
        entryWithSets("E4", "barbell-row", 3, 0, earlier),
        entry("E5", "push-up", {open("E5-1", 0.0, 12)}),
        entry("E6", "lat-pulldown", {open("E6-1", std::nullopt, 10), open("E6-2", std::nullopt, 10)}),
        entry("E7", "incline-bench-press", {done("E7-1", 50, 8, earlier), done("E7-2", 50, 8, earlier)}, true),
    });
  }
};

// Several cases hold more faults than they report. Overhead press without a set number brings 2000
// kg and 0 reps but hears that every set is done; with set 2 and 2000 kg it hears about the set;
// bench press with 1000.5 kg and 0 reps hears about the weight.
TEST_F(SetLoggingTest, LogSetRefusesInTheOrderOfItsChecks) {
  const std::vector<Refused> cases{
      {C::LogSet{"romanian-deadlift"}, "Romanian deadlift is not in the workout in progress."},
      {C::LogSet{"zercher-squat", 1, 60.0, 8}, "\"zercher-squat\" is not in the workout in progress."},
      {C::LogSet{"Bench-press"}, "\"Bench-press\" is not in the workout in progress."},
      // An id present only as a swapped-out entry is not in the workout.
      {C::LogSet{"incline-bench-press", 1}, "Incline barbell press is not in the workout in progress."},
      {C::LogSet{"overhead-press", std::nullopt, 2000.0, 0},
       "Every set of Overhead press is done. Name a set to correct it, or add a set first."},
      {C::LogSet{"bench-press", 5}, "Barbell bench press has 4 sets today, so there is no set 5."},
      {C::LogSet{"bench-press", 0}, "Barbell bench press has 4 sets today, so there is no set 0."},
      {C::LogSet{"overhead-press", 2, 2000.0}, "Overhead press has 1 set today, so there is no set 2."},
      {C::LogSet{"bench-press", 3, 1000.5, 0}, "1000.5 kg is not a weight Kova can log."},
      {C::LogSet{"bench-press", 3, -300.01}, "-300.01 kg is not a weight Kova can log."},
      {C::LogSet{"bench-press", 3, 70.0, 0}, "0 reps is not a number Kova can log."},
      {C::LogSet{"bench-press", std::nullopt, std::nullopt, 201}, "201 reps is not a number Kova can log."},
      {C::LogSet{"lat-pulldown", std::nullopt, std::nullopt, 12},
       "Set 1 of Lat pulldown has no weight yet. Say how much was lifted."},
      {C::LogSet{"lat-pulldown", 2}, "Set 2 of Lat pulldown has no weight yet. Say how much was lifted."},
  };
  // A refused change leaves the document as it was, so the order of the table does not matter.
  for (const Refused& c : cases) EXPECT_EQ(refusal(c.change), c.sentence);
  data.activeSession.reset();
  // The request is a good one but for the missing workout, so only that can be the reason.
  EXPECT_EQ(refusal(C::LogSet{"bench-press", 1, 60.0, 8}), "No workout is in progress.");
}

// Sets 1 and 2 of the bench press are done, so the first call lands on set 3 with the 60 kg × 8
// already in it, and the second on set 4.
TEST_F(SetLoggingTest, LogSetDoesTheNextOpenSetOrTheOneNamed) {
  EXPECT_EQ(perform(C::LogSet{"bench-press"}), ChangeOutcome::made("Logged set 3 of Barbell bench press: 60 kg × 8."));
  EXPECT_EQ(active(0).sets[2].completedAt, now);
  // Logging one set must not close the next.
  EXPECT_FALSE(active(0).sets[3].isDone());

  // 1000 kg and 200 reps are the upper bounds, and both still pass.
  EXPECT_EQ(perform(C::LogSet{"bench-press", std::nullopt, 1000.0, 200}).message,
            "Logged set 4 of Barbell bench press: 1000 kg × 200.");
  EXPECT_EQ(active(0).sets[3].weight, 1000.0);
  EXPECT_EQ(active(0).sets[3].reps, 200);

  // A weight of 0 is a value, read as "BW", unlike the missing weight of the lat pulldown, which
  // would be refused.
  EXPECT_EQ(perform(C::LogSet{"push-up"}).message, "Logged set 1 of Push-up: BW × 12.");
  EXPECT_EQ(perform(C::LogSet{"lat-pulldown", 2, 62.5, 9}).message, "Logged set 2 of Lat pulldown: 62.5 kg × 9.");
  // Naming set 2 skips set 1, which stays open.
  EXPECT_FALSE(active(5).sets[0].isDone());
  EXPECT_EQ(active(5).sets[1].completedAt, now);
}

// Set 2 was done at 09:20, so naming it corrects it. Only a weight is given, so the 8 reps stay;
// -300 is the lower bound and still passes.
TEST_F(SetLoggingTest, LogSetOnADoneSetCorrectsItInPlace) {
  // A copy, taken before the corrections, to compare the whole workout with afterwards.
  const WorkoutSession before = *data.activeSession;
  EXPECT_EQ(perform(C::LogSet{"bench-press", 2, -300.0}).message,
            "Corrected set 2 of Barbell bench press to -300 kg × 8.");
  EXPECT_EQ(perform(C::LogSet{"bench-press", 2, 100.0}).message,
            "Corrected set 2 of Barbell bench press to 100 kg × 8.");
  // Only the values of that set change: its completion time and the other sets stay.
  WorkoutSession expected = before;
  expected.exercises[0].sets[1].weight = 100.0;
  EXPECT_EQ(*data.activeSession, expected);
  // The correction was made at 10:00 but the set keeps its 09:20.
  EXPECT_EQ(active(0).sets[1].completedAt, earlier);
}

// The weights tell the two barbell rows apart: E2 holds 70 kg and E4 holds 60 kg, so "60 kg" in
// the sentence proves E4 was chosen.
TEST_F(SetLoggingTest, LogSetNeverChoosesASwappedOutEntry) {
  EXPECT_EQ(perform(C::LogSet{"barbell-row"}).message, "Logged set 1 of Barbell row: 60 kg × 8.");
  EXPECT_EQ(active(3).sets[0].completedAt, now);
  // Set 1 of E4 was logged just above, so the same lift is now corrected rather than logged.
  EXPECT_EQ(perform(C::LogSet{"barbell-row", 1, 65.0}).message, "Corrected set 1 of Barbell row to 65 kg × 8.");
  EXPECT_EQ(active(3).sets[0].weight, 65.0);
  EXPECT_EQ(active(1).sets, (std::vector<SessionSet>{done("E2-1", 70, 8, earlier)}));
}

// Every lift here either has no set that could be opened or is asked for one that is missing or
// still open.
TEST_F(SetLoggingTest, UnlogSetRefusesInTheOrderOfItsChecks) {
  const std::vector<Refused> cases{
      {C::UnlogSet{"romanian-deadlift"}, "Romanian deadlift is not in the workout in progress."},
      {C::UnlogSet{"zercher-squat", 1}, "\"zercher-squat\" is not in the workout in progress."},
      {C::UnlogSet{"lat-pulldown"}, "No set of Lat pulldown is done, so there is nothing to undo."},
      {C::UnlogSet{"bench-press", 5}, "Barbell bench press has 4 sets today, so there is no set 5."},
      {C::UnlogSet{"overhead-press", 0}, "Overhead press has 1 set today, so there is no set 0."},
      {C::UnlogSet{"bench-press", 3}, "Set 3 of Barbell bench press is not done, so there is nothing to undo."},
      // With a set number the active barbell row is meant, not the swapped-out one.
      {C::UnlogSet{"barbell-row", 1}, "Set 1 of Barbell row is not done, so there is nothing to undo."},
  };
  for (const Refused& c : cases) EXPECT_EQ(refusal(c.change), c.sentence);
  data.activeSession.reset();
  EXPECT_EQ(refusal(C::UnlogSet{"bench-press"}), "No workout is in progress.");
}

// Repeated calls walk backwards through the done sets: 2, then 1, then a refusal because none is
// left.
TEST_F(SetLoggingTest, UnlogSetOpensTheLastDoneSetAndKeepsItsValues) {
  EXPECT_EQ(perform(C::UnlogSet{"bench-press"}), ChangeOutcome::made("Set 2 of Barbell bench press is open again."));
  // Equal to a set that was never done: the completion time is gone, the 60 kg × 8 remain.
  EXPECT_EQ(active(0).sets[1], open("E1-2", 60.0, 8));
  EXPECT_EQ(perform(C::UnlogSet{"bench-press"}).message, "Set 1 of Barbell bench press is open again.");
  EXPECT_EQ(refusal(C::UnlogSet{"bench-press"}), "No set of Barbell bench press is done, so there is nothing to undo.");
}

TEST_F(SetLoggingTest, UnlogSetReachesSwappedOutEntries) {
  // Searching from the end: the active row has nothing done, the swapped-out one has.
  EXPECT_EQ(perform(C::UnlogSet{"barbell-row"}).message, "Set 1 of Barbell row is open again.");
  // `active(1)` is E2, the swapped-out row.
  EXPECT_FALSE(active(1).sets[0].isDone());

  // A lift left only as a swapped-out entry, with and without a set number.
  EXPECT_EQ(perform(C::UnlogSet{"incline-bench-press"}).message, "Set 2 of Incline barbell press is open again.");
  // No active entry of this lift exists, so the number refers to its first entry.
  EXPECT_EQ(perform(C::UnlogSet{"incline-bench-press", 1}).message, "Set 1 of Incline barbell press is open again.");
  EXPECT_FALSE(active(6).sets[0].isDone());
  EXPECT_FALSE(active(6).sets[1].isDone());
}

// ---- discard_workout ----

class DiscardWorkoutTest : public testing::WorkoutChangesTest {};

// The finished workout in `sessions` is there to show that a discard leaves the history alone.
TEST_F(DiscardWorkoutTest, CountsEveryDoneSetAndKeepsNothing) {
  const WorkoutSession finished = [&] {
    WorkoutSession s = inProgress({entryWithSets("F1", "back-squat", 3, 3, now - 86400)}, "Lower A");
    s.finishedAt = now - 80000;
    return s;
  }();
  data.sessions = {finished};
  struct Case {
    std::vector<SessionExercise> exercises;
    std::string message;
  };
  // The last case adds up over three entries: 4 + 1 + 2 = 7. An empty workout reads the same as
  // one with only open sets.
  const std::vector<Case> cases{
      {{entryWithSets("E1", "bench-press", 3, 0, now)}, "Discarded Upper A. Nothing was logged in it."},
      {{}, "Discarded Upper A. Nothing was logged in it."},
      {{entryWithSets("E1", "bench-press", 3, 1, now)}, "Discarded Upper A. The 1 set logged in it was not kept."},
      // Swapped-out entries count too.
      {{entryWithSets("E1", "bench-press", 4, 4, now), entry("E2", "barbell-row", {done("E2-1", 70, 8, now)}, true),
        entryWithSets("E3", "barbell-row", 3, 2, now)},
       "Discarded Upper A. The 7 sets logged in it were not kept."},
  };
  // Each round puts a fresh workout in progress, since the round before dropped its own.
  for (const Case& c : cases) {
    data.activeSession = inProgress(c.exercises);
    EXPECT_EQ(perform(C::DiscardWorkout{}), ChangeOutcome::made(c.message));
    EXPECT_FALSE(data.activeSession);
    EXPECT_EQ(data.sessions, std::vector<WorkoutSession>{finished});
    EXPECT_TRUE(data.deleted.empty());
  }
  // The last round left no workout in progress, so a further discard is refused.
  EXPECT_EQ(refusal(C::DiscardWorkout{}), "No workout is in progress.");
}

}  // namespace
}  // namespace kova
