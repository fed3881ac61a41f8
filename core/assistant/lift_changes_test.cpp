/*
 * Runs the swap, add and remove changes against a session that mixes partly done, open, finished
 * and swapped-out entries, and against the program's workouts. Refusal tests walk a table of
 * changes and expected sentences, with rows that break several rules at once to pin which check
 * comes first. The other tests compare the message, then the session or plan, and often also the
 * side that should have stayed untouched. Each test gets a new fixture, but the steps within one
 * test build on each other unless it resets `data`.
 */
#include "core/assistant/lift_changes.h"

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
using testing::kUpperAList;
using testing::Refused;

// Today's Upper A: bench press 2 of 4 done, barbell row open, overhead press all done, lat
// pulldown swapped out with one done set, pushdowns open.
class LiftChangesTest : public testing::WorkoutChangesTest {
 protected:
  // Shared by all entries of `today()`. It is a member initialised before the constructor body
  // runs, which matters because that body calls `today()`.
  const Date earlier = at(2026, 12, 25, 9, 20);

  // Builds the session afresh on each call, so a test can use it both to restore the starting
  // state and as the expected value. The entries sit at indices 0 to 4, with the swapped-out lat
  // pulldown at 3.
  WorkoutSession today() const {
    return inProgress({
        entryWithSets("E1", "bench-press", 4, 2, earlier),
        entryWithSets("E2", "barbell-row", 3, 0, earlier),
        entryWithSets("E3", "overhead-press", 2, 2, earlier),
        entry("E4", "lat-pulldown", {done("E4-1", 50, 10, earlier)}, true),
        entryWithSets("E5", "triceps-pushdown", 3, 0, earlier),
    });
  }

  LiftChangesTest() { data.activeSession = today(); }
};

// ---- swap_exercise ----

TEST_F(LiftChangesTest, SwapRefusesInTheOrderOfItsChecks) {
  // Several rows have two faults. "nope" with a display name instead of an id is refused for the
  // lift, so the catalogue check precedes the workout lookup; overhead press for barbell row is
  // refused as a duplicate, although all its sets are done as well. "Current" with a capital is
  // read as a program id, so the match on "current" is exact.
  const std::vector<Refused> cases{
      {C::SwapExercise{"current", "bench-press", "zercher-squat"}, "Kova has no lift \"zercher-squat\"."},
      {C::SwapExercise{"nope", "romanian-deadlift", "Dumbbell Bench Press"},
       "Kova has no lift \"Dumbbell Bench Press\"."},
      {C::SwapExercise{"current", "romanian-deadlift", "barbell-row"},
       "Romanian deadlift is not in the workout in progress."},
      {C::SwapExercise{"current", "lat-pulldown", "pull-up"}, "Lat pulldown is not in the workout in progress."},
      {C::SwapExercise{"current", "bench-press", "barbell-row"}, "Barbell row is already in the workout."},
      {C::SwapExercise{"current", "bench-press", "bench-press"}, "Barbell bench press is already in the workout."},
      {C::SwapExercise{"current", "overhead-press", "barbell-row"}, "Barbell row is already in the workout."},
      {C::SwapExercise{"current", "overhead-press", "db-shoulder-press"},
       "Every set of Overhead press is done, so there is nothing left to swap."},
      {C::SwapExercise{"nope", "bench-press", "db-bench-press"}, "The program has no workout \"nope\". " + kUpperAList},
      {C::SwapExercise{"Current", "bench-press", "db-bench-press"},
       "The program has no workout \"Current\". " + kUpperAList},
      {C::SwapExercise{"upper-a", "romanian-deadlift", "barbell-row"}, "Romanian deadlift is not in Upper A."},
      {C::SwapExercise{"upper-a", "bench-press", "barbell-row"}, "Barbell row is already in Upper A."},
      {C::SwapExercise{"upper-a", "bench-press", "bench-press"}, "Barbell bench press is already in Upper A."},
  };
  for (const Refused& c : cases) EXPECT_EQ(refusal(c.change), c.sentence);
  data.activeSession.reset();
  // With no session left, an unknown replacement is still reported first.
  EXPECT_EQ(refusal(C::SwapExercise{"current", "bench-press", "zercher-squat"}), "Kova has no lift \"zercher-squat\".");
  EXPECT_EQ(refusal(C::SwapExercise{"current", "bench-press", "db-bench-press"}), "No workout is in progress.");
}

TEST_F(LiftChangesTest, SwapTodayKeepsTheDoneSetsOfTheOldLift) {
  EXPECT_EQ(perform(C::SwapExercise{"current", "bench-press", "db-bench-press"}),
            ChangeOutcome::made("Swapped Barbell bench press for Dumbbell bench press in today's workout."));
  // The old lift has done sets, so its entry stays at index 0 and the new one is put right behind
  // it: five entries become six.
  EXPECT_EQ(activeIDs(), (std::vector<std::string>{"bench-press", "db-bench-press", "barbell-row", "overhead-press",
                                                   "lat-pulldown", "triceps-pushdown"}));
  EXPECT_EQ(active(0).swappedOut, true);
  // `today()` supplies the untouched original, so this checks that the done sets came through
  // unchanged, not just their number.
  EXPECT_EQ(active(0).sets, today().exercises[0].doneSets());
  // Bench press had 4 sets with 2 done, which leaves 2 to prescribe for the replacement.
  EXPECT_EQ(active(1).sets.size(), 2u);
  EXPECT_EQ(active(1).swappedOut, std::nullopt);
  // The swapped-out entry is still in the list but no longer counts as part of the workout, so
  // logging to it is refused.
  EXPECT_EQ(refusal(C::LogSet{"bench-press"}), "Barbell bench press is not in the workout in progress.");
  EXPECT_EQ(data.program.workouts[0], testing::upperA());
}

TEST_F(LiftChangesTest, SwapTodayOfALiftWithNothingDoneReplacesIt) {
  EXPECT_EQ(perform(C::SwapExercise{"current", "barbell-row", "seated-cable-row"}).message,
            "Swapped Barbell row for Seated cable row in today's workout.");
  // Nothing was done on the row, so its entry is replaced where it stood and the count stays at
  // five.
  EXPECT_EQ(activeIDs(), (std::vector<std::string>{"bench-press", "seated-cable-row", "overhead-press",
                                                   "lat-pulldown", "triceps-pushdown"}));
  // All 3 sets of the row were open, so the new lift gets 3.
  EXPECT_EQ(active(1).sets.size(), 3u);
  // A lift left only swapped out may come back.
  EXPECT_EQ(perform(C::SwapExercise{"current", "triceps-pushdown", "lat-pulldown"}).message,
            "Swapped Triceps pushdown for Lat pulldown in today's workout.");
  // The pushdown had no done sets either, so lat pulldown takes its place at the end. The
  // swapped-out pulldown earlier in the list does not trip the duplicate check.
  EXPECT_EQ(activeIDs().back(), "lat-pulldown");
}

TEST_F(LiftChangesTest, SwapInAProgramWorkoutKeepsItsPlaceAndLeavesTodayAlone) {
  // Today's workout was started from Upper A; the program change does not reach it.
  EXPECT_EQ(perform(C::SwapExercise{"upper-a", "bench-press", "db-bench-press"}).message,
            "Swapped Barbell bench press for Dumbbell bench press in Upper A, from its next session on.");
  WorkoutPlan expected = testing::upperA();
  // Only the id differs from the original plan, so the comparison below also covers sets, priority
  // and place.
  expected.exercises[0].exerciseID = "db-bench-press";
  EXPECT_EQ(data.program.workouts[0], expected);
  EXPECT_EQ(data.program.workouts[1], testing::lowerA());
  EXPECT_EQ(*data.activeSession, today());
}

// ---- add_exercise ----

TEST_F(LiftChangesTest, AddRefusesInTheOrderOfItsChecks) {
  // The first row asks for 0 sets of an unknown lift and is refused for the lift. The third asks
  // for 0 sets of a lift already there and is refused for the count, which is checked before any
  // look at the workout.
  const std::vector<Refused> cases{
      {C::AddExercise{"current", "zercher-squat", 0}, "Kova has no lift \"zercher-squat\"."},
      {C::AddExercise{"nope", "Romanian Deadlift"}, "Kova has no lift \"Romanian Deadlift\"."},
      {C::AddExercise{"current", "barbell-row", 0}, "A lift has 1 to 10 sets."},
      {C::AddExercise{"nope", "romanian-deadlift", 11}, "A lift has 1 to 10 sets."},
      {C::AddExercise{"current", "barbell-row"}, "Barbell row is already in the workout."},
      {C::AddExercise{"nope", "romanian-deadlift", 3}, "The program has no workout \"nope\". " + kUpperAList},
      {C::AddExercise{"upper-a", "barbell-row", 2, 1}, "Barbell row is already in Upper A."},
  };
  for (const Refused& c : cases) EXPECT_EQ(refusal(c.change), c.sentence);
  data.activeSession.reset();
  // 12 sets without a session: the count is refused before the missing workout is noticed.
  EXPECT_EQ(refusal(C::AddExercise{"current", "romanian-deadlift", 12}), "A lift has 1 to 10 sets.");
  EXPECT_EQ(refusal(C::AddExercise{"current", "romanian-deadlift"}), "No workout is in progress.");
}

TEST_F(LiftChangesTest, AddTodayPutsTheLiftAtItsPosition) {
  // The position asked for, and the index where the lift should end up among the six entries.
  struct Case {
    std::optional<int64_t> position;
    std::size_t index;
  };
  // Positions count every entry, the swapped-out lat pulldown (the fourth) included.
  const std::vector<Case> cases{{std::nullopt, 5}, {1, 0},  {0, 0}, {-5, 0},
                                {INT64_MIN, 0},    {99, 5}, {6, 5}, {5, 4}, {INT64_MAX, 5}};
  // Position 5 lands at index 4, before the pushdowns, while 6, 99 and INT64_MAX all land at the
  // end. Zero, negative values and INT64_MIN go to the front, the last one showing that no
  // subtraction overflows.
  for (const Case& c : cases) {
    // Each round needs the original five entries; otherwise the second one would be refused
    // because the lift is already in.
    data.activeSession = today();
    EXPECT_EQ(perform(C::AddExercise{"current", "romanian-deadlift", std::nullopt, c.position}),
              ChangeOutcome::made("Added Romanian deadlift to today's workout, 3 sets."));
    ASSERT_EQ(data.activeSession->exercises.size(), 6u);
    EXPECT_EQ(active(c.index).exerciseID, "romanian-deadlift") << c.index;
    EXPECT_EQ(active(c.index).sets.size(), 3u);
  }
  // One set, and a lift that is only swapped out may come back.
  data.activeSession = today();
  // Position 4 is index 3, where the swapped-out pulldown stands, so that entry moves on to index
  // 4 and the list holds the lift twice.
  EXPECT_EQ(perform(C::AddExercise{"current", "lat-pulldown", 1, 4}).message,
            "Added Lat pulldown to today's workout, 1 set.");
  EXPECT_EQ(activeIDs(), (std::vector<std::string>{"bench-press", "barbell-row", "overhead-press", "lat-pulldown",
                                                   "lat-pulldown", "triceps-pushdown"}));
  // The two pulldown entries are told apart by this field: the new one has it unset, the old one
  // still has it true.
  EXPECT_EQ(active(3).swappedOut, std::nullopt);
  EXPECT_EQ(active(4).swappedOut, true);
  EXPECT_EQ(data.program.workouts[0], testing::upperA());
}

TEST_F(LiftChangesTest, AddToAProgramWorkoutPlansItsSetsAndPriority) {
  // One addition to Lower A: the change's arguments, the message, and the planned exercise
  // expected at `index`.
  struct Case {
    std::string lift;
    std::optional<int64_t> sets;
    std::optional<int64_t> position;
    std::string message;
    PlannedExercise planned;
    std::size_t index;
  };
  // The numbers after each planned id are its sets, minimum sets and priority. Leg extension, an
  // isolation lift, gets priority 3 and a minimum of 2 for 4 sets but 1 for a single set. Leg
  // press, a compound lift added without a count, gets 3 sets, a minimum of 2 and priority 2.
  const std::vector<Case> cases{
      {"leg-extension", 4, std::nullopt, "Added Leg extension to Lower A, 4 sets, from its next session on.",
       testing::planned("leg-extension", 4, 2, 3), 3},
      {"leg-extension", 1, 1, "Added Leg extension to Lower A, 1 set, from its next session on.",
       testing::planned("leg-extension", 1, 1, 3), 0},
      {"leg-press", std::nullopt, 2, "Added Leg press to Lower A, 3 sets, from its next session on.",
       testing::planned("leg-press", 3, 2, 2), 1},
  };
  for (const Case& c : cases) {
    // Puts the three original lifts back, since two of the cases add the same lift.
    data.program.workouts[1] = testing::lowerA();
    // Compares the whole message, so it also shows that no sentence about missing room was
    // appended.
    EXPECT_EQ(perform(C::AddExercise{"lower-a", c.lift, c.sets, c.position}), ChangeOutcome::made(c.message));
    // An assertion rather than an expectation, because the next line indexes the list and index 3
    // exists only if the lift went in.
    ASSERT_EQ(data.program.workouts[1].exercises.size(), 4u);
    EXPECT_EQ(data.program.workouts[1].exercises[c.index], c.planned);
  }
  EXPECT_EQ(data.program.workouts[0], testing::upperA());
  EXPECT_EQ(*data.activeSession, today());
}

TEST_F(LiftChangesTest, AddToAProgramWorkoutSaysWhenTheSessionHasNoRoomForTheLift) {
  // Four sets of each lift, at least three: a full plan for 45 minutes.
  for (PlannedExercise& e : data.program.workouts[0].exercises) {
    // Raising the minimum along with the planned sets matters: with a low minimum the fitter could
    // shorten the other lifts to make room.
    e.idealSets = 4;
    e.minSets = 3;
  }
  data.settings.sessionMinutes = 45;
  EXPECT_EQ(perform(C::AddExercise{"upper-a", "cable-curl"}).message,
            "Added Cable curl to Upper A, 3 sets, from its next session on. A 45 min session has no room for it yet: "
            "it is held back until the session is longer or another lift goes.");
  // Being held back affects only the fitted session; the lift is still stored at the end of the
  // plan.
  EXPECT_EQ(planIDs(0).back(), "cable-curl");
}

// ---- remove_exercise ----

TEST_F(LiftChangesTest, RemoveRefusesInTheOrderOfItsChecks) {
  // The last row names a lift the catalogue lacks. Removal does not look it up, so the answer is
  // that it is not in Upper A, with the id in quotes because there is no display name for it.
  const std::vector<Refused> cases{
      {C::RemoveExercise{"current", "romanian-deadlift"}, "Romanian deadlift is not in the workout in progress."},
      {C::RemoveExercise{"current", "lat-pulldown"}, "Lat pulldown is not in the workout in progress."},
      {C::RemoveExercise{"nope", "bench-press"}, "The program has no workout \"nope\". " + kUpperAList},
      {C::RemoveExercise{"upper-a", "romanian-deadlift"}, "Romanian deadlift is not in Upper A."},
      {C::RemoveExercise{"upper-a", "zercher-squat"}, "\"zercher-squat\" is not in Upper A."},
  };
  for (const Refused& c : cases) EXPECT_EQ(refusal(c.change), c.sentence);

  // The last active lift, the others only swapped out.
  data.activeSession = inProgress(
      {entry("E4", "lat-pulldown", {done("E4-1", 50, 10, earlier)}, true), entryWithSets("E1", "bench-press", 3, 1, now)});
  // The list has two entries, but one is swapped out, so the check has to count active lifts
  // rather than entries. The set already done on bench press makes no difference.
  EXPECT_EQ(refusal(C::RemoveExercise{"current", "bench-press"}),
            "Barbell bench press is the only lift left. Finish or discard the workout in Kova instead.");
  // A program workout with a single lift, to reach the refusal that Upper A with its several lifts
  // would not give.
  data.program.workouts.push_back(WorkoutPlan{"solo", "Solo", "", {testing::planned("bench-press", 3, 2, 1)}});
  // An absent lift is reported as absent even though the workout has just one lift.
  EXPECT_EQ(refusal(C::RemoveExercise{"solo", "back-squat"}), "Barbell back squat is not in Solo.");
  EXPECT_EQ(refusal(C::RemoveExercise{"solo", "bench-press"}), "Barbell bench press is the only lift in Solo.");
  data.activeSession.reset();
  EXPECT_EQ(refusal(C::RemoveExercise{"current", "bench-press"}), "No workout is in progress.");
}

TEST_F(LiftChangesTest, RemoveTodayKeepsWhatWasDone) {
  EXPECT_EQ(perform(C::RemoveExercise{"current", "bench-press"}),
            ChangeOutcome::made("Took the open sets of Barbell bench press out of today's workout. The 2 sets already "
                                "done stay logged."));
  EXPECT_EQ(active(0).swappedOut, true);
  // The entry keeps exactly the two done sets it had, and the two open ones are gone.
  EXPECT_EQ(active(0).sets, today().exercises[0].doneSets());

  EXPECT_EQ(perform(C::RemoveExercise{"current", "barbell-row"}).message, "Removed Barbell row from today's workout.");
  // The barbell row had nothing done, so its entry is erased outright. That moves the pushdowns up
  // to index 3, which the next steps rely on.
  EXPECT_EQ(activeIDs(),
            (std::vector<std::string>{"bench-press", "overhead-press", "lat-pulldown", "triceps-pushdown"}));

  // Marks one of the three pushdown sets as done, which turns the same removal from erasing the
  // entry into keeping it. It also gives the singular "1 set" in the message.
  data.activeSession->exercises[3].sets[0].completedAt = now;
  EXPECT_EQ(perform(C::RemoveExercise{"current", "triceps-pushdown"}).message,
            "Took the open sets of Triceps pushdown out of today's workout. The 1 set already done stay logged.");
  // Only the set marked above is left; the two open ones were dropped.
  EXPECT_EQ(active(3).sets.size(), 1u);
  EXPECT_EQ(data.program.workouts[0], testing::upperA());
}

TEST_F(LiftChangesTest, RemoveFromAProgramWorkoutFindsTheLiftByItsIdAlone) {
  EXPECT_EQ(perform(C::RemoveExercise{"upper-a", "overhead-press"}).message,
            "Removed Overhead press from Upper A, from its next session on.");
  // The remaining lifts keep their order after the one in the middle is taken out.
  EXPECT_EQ(planIDs(0), (std::vector<std::string>{"bench-press", "barbell-row", "lat-pulldown", "db-lateral-raise",
                                                  "triceps-pushdown"}));
  // Put into the plan directly, because adding it through a change would be refused for an unknown
  // lift.
  data.program.workouts[1].exercises.push_back(testing::planned("zercher-squat", 3, 2, 1));
  EXPECT_EQ(perform(C::RemoveExercise{"lower-a", "zercher-squat"}).message,
            "Removed \"zercher-squat\" from Lower A, from its next session on.");
  // Taking the extra lift out again leaves Lower A exactly as it began.
  EXPECT_EQ(data.program.workouts[1], testing::lowerA());
  EXPECT_EQ(*data.activeSession, today());
}

}  // namespace
}  // namespace kova
