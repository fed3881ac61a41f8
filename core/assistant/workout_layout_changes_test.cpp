/*
 * Checks reordering and set counts against a fixture whose workout in progress mixes done,
 * swapped-out and open entries. Changes are built as `Change` values and run through `perform`
 * when they should apply or `refusal` when they should not, with the user-facing sentence compared
 * word for word. The tests also compare the target that was not named with its starting value, to
 * show that a change to today's workout leaves the program alone and the reverse. Several tests
 * apply changes one after another to the same data, so the order of their steps matters.
 */
#include "core/assistant/workout_layout_changes.h"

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
using testing::kUpperAList;
using testing::Refused;

// Today: A (bench press) done, S (incline press) swapped out, then B (barbell row), C (overhead
// press) and D (lat pulldown) open.
class LayoutChangesTest : public testing::WorkoutChangesTest {
 protected:
  // One fixed completion time, so that sessions built at different moments of a test compare
  // equal.
  const Date earlier = at(2026, 12, 25, 9, 20);

  // Builds a fresh value on each call, which lets the tests use it both as the starting session
  // and as the expected one. The two numbers are the sets in total and the sets done: B has one of
  // three done and still counts as open.
  WorkoutSession today() const {
    return inProgress({
        entryWithSets("A", "bench-press", 3, 3, earlier),
        entry("S", "incline-bench-press", {done("S-1", 50, 8, earlier)}, true),
        entryWithSets("B", "barbell-row", 3, 1, earlier),
        entryWithSets("C", "overhead-press", 3, 0, earlier),
        entryWithSets("D", "lat-pulldown", 3, 0, earlier),
    });
  }

  LayoutChangesTest() { data.activeSession = today(); }

  // The entries' own ids, with swapped-out entries included, so a test can see that those kept
  // their place. It needs a session to be in progress.
  std::vector<std::string> entryIDs() const {
    std::vector<std::string> out;
    for (const SessionExercise& e : data.activeSession->exercises) out.push_back(e.id);
    return out;
  }
};

// ---- reorder_exercises ----

TEST_F(LayoutChangesTest, ReorderRefusesInTheOrderOfItsChecks) {
  // Most rows break more than one rule, and the expected sentence shows which check comes first.
  // The first row has an unknown workout, an unknown lift and a repeat, and the repeat wins. In
  // the third row the incline press is in the session, but swapped out, so it counts as absent.
  const std::vector<Refused> cases{
      {C::ReorderExercises{"nope", {"bench-press", "zercher-squat", "bench-press"}},
       "A lift is named twice in the new order."},
      {C::ReorderExercises{"current", {"romanian-deadlift", "zercher-squat"}},
       "Romanian deadlift is not in the workout in progress."},
      {C::ReorderExercises{"current", {"lat-pulldown", "incline-bench-press"}},
       "Incline barbell press is not in the workout in progress."},
      {C::ReorderExercises{"nope", {"zercher-squat"}}, "The program has no workout \"nope\". " + kUpperAList},
      {C::ReorderExercises{"upper-a", {"bench-press", "zercher-squat", "romanian-deadlift"}},
       "\"zercher-squat\" is not in Upper A."},
  };
  for (const Refused& c : cases) EXPECT_EQ(refusal(c.change), c.sentence);
  // With no session the repeated lift is still reported first; the missing workout shows up once
  // the order itself is valid.
  data.activeSession.reset();
  EXPECT_EQ(refusal(C::ReorderExercises{"current", {"lat-pulldown", "lat-pulldown"}}),
            "A lift is named twice in the new order.");
  EXPECT_EQ(refusal(C::ReorderExercises{"current", {"lat-pulldown"}}), "No workout is in progress.");
}

TEST_F(LayoutChangesTest, ReorderTodayMovesOnlyOpenLiftsIntoOpenPlaces) {
  EXPECT_EQ(perform(C::ReorderExercises{"current", {"lat-pulldown", "barbell-row"}}),
            ChangeOutcome::made("Still to do today, in this order: Lat pulldown, Barbell row, Overhead press."));
  // A and S hold the first two places and stay there. The three open entries share the remaining
  // places, with C last because the order did not name it.
  EXPECT_EQ(entryIDs(), (std::vector<std::string>{"A", "S", "D", "B", "C"}));
  // Entries move whole, with their done sets.
  EXPECT_EQ(active(3), today().exercises[2]);
  EXPECT_EQ(data.program.workouts[0], testing::upperA());
}

TEST_F(LayoutChangesTest, ReorderTodayWithNothingToMoveListsWhatIsLeft) {
  struct Case {
    std::vector<std::string> order;
    std::string message;
  };
  // The bench press is finished, so naming it is accepted but moves nothing, and the result equals
  // that of an empty order.
  const std::vector<Case> cases{
      {{}, "Still to do today, in this order: Barbell row, Overhead press, Lat pulldown."},
      {{"bench-press"}, "Still to do today, in this order: Barbell row, Overhead press, Lat pulldown."},
  };
  // The session is not reset between rows, which works because neither row changes it.
  for (const Case& c : cases) {
    EXPECT_EQ(perform(C::ReorderExercises{"current", c.order}).message, c.message);
    EXPECT_EQ(*data.activeSession, today());
  }
  // With every lift done there is nothing to list; the change still succeeds and the message has
  // an empty list before its full stop.
  data.activeSession = inProgress({entryWithSets("A", "bench-press", 3, 3, earlier)});
  EXPECT_EQ(perform(C::ReorderExercises{"current", {"bench-press"}}).message, "Still to do today, in this order: .");
}

TEST_F(LayoutChangesTest, ReorderTodayLosesNoEntryWhenTwoShareAnId) {
  // All three entries share the entry id "E" but hold different lifts. Reordering matches on the
  // lift id and marks what is placed by position, so none is dropped or doubled.
  data.activeSession = inProgress({entryWithSets("E", "bench-press", 3, 0, earlier),
                                   entryWithSets("E", "barbell-row", 3, 0, earlier),
                                   entryWithSets("E", "overhead-press", 3, 0, earlier)});
  EXPECT_EQ(perform(C::ReorderExercises{"current", {"overhead-press"}}).message,
            "Still to do today, in this order: Overhead press, Barbell bench press, Barbell row.");
  EXPECT_EQ(activeIDs(), (std::vector<std::string>{"overhead-press", "bench-press", "barbell-row"}));
}

TEST_F(LayoutChangesTest, ReorderAProgramWorkoutPutsTheNamedLiftsFirst) {
  // The message names four of the six lifts and counts the rest, so the full order is checked
  // separately through `planIDs`.
  EXPECT_EQ(perform(C::ReorderExercises{"upper-a", {"db-lateral-raise", "bench-press"}}).message,
            "Upper A now runs: Dumbbell lateral raise, Barbell bench press, Barbell row, Overhead press and 2 more.");
  EXPECT_EQ(planIDs(0), (std::vector<std::string>{"db-lateral-raise", "bench-press", "barbell-row", "overhead-press",
                                                  "lat-pulldown", "triceps-pushdown"}));
  // The exercises move whole.
  EXPECT_EQ(data.program.workouts[0].exercises[0], testing::upperA().exercises[4]);
  EXPECT_EQ(*data.activeSession, today());

  // An empty order is valid for a program workout too: the plan stays equal to what it was and the
  // message lists it in its old order.
  EXPECT_EQ(perform(C::ReorderExercises{"lower-a", {}}).message,
            "Lower A now runs: Barbell back squat, Romanian deadlift, Seated leg curl.");
  EXPECT_EQ(data.program.workouts[1], testing::lowerA());

  // A lift planned twice keeps both of its places' exercises.
  data.program.workouts[1].exercises.push_back(testing::planned("back-squat", 2, 1, 2));
  // The plan is squat, deadlift, leg curl, squat. The order takes position 2 for the leg curl and
  // 0 for the squat, then positions 1 and 3 follow, so the second squat ends up last.
  perform(C::ReorderExercises{"lower-a", {"seated-leg-curl", "back-squat"}});
  EXPECT_EQ(planIDs(1),
            (std::vector<std::string>{"seated-leg-curl", "back-squat", "romanian-deadlift", "back-squat"}));
  // The appended squat has its own set numbers, which tells it apart from the first one: the named
  // id claimed the earlier of the two.
  EXPECT_EQ(data.program.workouts[1].exercises[3], testing::planned("back-squat", 2, 1, 2));
}

// ---- set_sets ----

TEST_F(LayoutChangesTest, SetSetsRefusesInTheOrderOfItsChecks) {
  // The first two rows use 0 and 11, just outside the limits, together with an unknown lift, so
  // the count is seen to be checked before any lookup. The row with 2 sets of bench press is
  // within the limits but below the three sets already done.
  const std::vector<Refused> cases{
      {C::SetSets{"nope", "zercher-squat", 0}, "A lift has 1 to 10 sets."},
      {C::SetSets{"current", "zercher-squat", 11}, "A lift has 1 to 10 sets."},
      {C::SetSets{"current", "romanian-deadlift", 3}, "Romanian deadlift is not in the workout in progress."},
      {C::SetSets{"current", "incline-bench-press", 3}, "Incline barbell press is not in the workout in progress."},
      {C::SetSets{"current", "bench-press", 2},
       "3 sets of Barbell bench press are done already, so it cannot go down to 2."},
      {C::SetSets{"nope", "bench-press", 2}, "The program has no workout \"nope\". " + kUpperAList},
      {C::SetSets{"upper-a", "romanian-deadlift", 2}, "Romanian deadlift is not in Upper A."},
  };
  for (const Refused& c : cases) EXPECT_EQ(refusal(c.change), c.sentence);
  // Without a session, a negative count is still refused for its range, and a valid count reaches
  // the check for a workout in progress.
  data.activeSession.reset();
  EXPECT_EQ(refusal(C::SetSets{"current", "bench-press", -1}), "A lift has 1 to 10 sets.");
  EXPECT_EQ(refusal(C::SetSets{"current", "bench-press", 3}), "No workout is in progress.");
}

TEST_F(LayoutChangesTest, SetSetsTodayAddsCopiesAndTakesOnlyOpenSets) {
  // Four sets with the first two done, so the last one, the one that gets copied, is open.
  data.activeSession = inProgress({entryWithSets("B", "bench-press", 4, 2, earlier)});
  const std::vector<SessionSet> before = active(0).sets;
  EXPECT_EQ(perform(C::SetSets{"current", "bench-press", 6}), ChangeOutcome::made("Barbell bench press has 6 sets today."));
  // Stops the test here if the count is wrong, because the loop below reads sets 4 and 5 by index.
  ASSERT_EQ(active(0).sets.size(), 6u);
  for (std::size_t i = 4; i < 6; ++i) {
    EXPECT_EQ(active(0).sets[i].weight, before[3].weight);
    EXPECT_EQ(active(0).sets[i].reps, before[3].reps);
    EXPECT_FALSE(active(0).sets[i].isDone());
    // A copy takes over weight and reps but needs an id of its own.
    EXPECT_NE(active(0).sets[i].id, before[3].id);
  }
  // Going from 6 to 2 removes the four open sets, the two added ones among them, and leaves
  // exactly the done pair.
  EXPECT_EQ(perform(C::SetSets{"current", "bench-press", 2}).message, "Barbell bench press has 2 sets today.");
  EXPECT_EQ(active(0).sets, (std::vector<SessionSet>{before[0], before[1]}));
  EXPECT_EQ(refusal(C::SetSets{"current", "bench-press", 1}),
            "2 sets of Barbell bench press are done already, so it cannot go down to 1.");

  // Open sets go from the end, done ones between them stay.
  data.activeSession = inProgress({entry("R", "barbell-row",
                                         {done("R1", 70, 8, earlier), open("R2", 70.0, 8), done("R3", 70, 8, earlier),
                                          open("R4", 70.0, 8)})});
  // From 4 to 3 the last set, R4, is open and goes.
  EXPECT_EQ(perform(C::SetSets{"current", "barbell-row", 3}).message, "Barbell row has 3 sets today.");
  EXPECT_EQ(active(0).sets, (std::vector<SessionSet>{done("R1", 70, 8, earlier), open("R2", 70.0, 8),
                                                     done("R3", 70, 8, earlier)}));
  // From 3 to 2 the last set, R3, is done and is passed over, so R2 goes from the middle and the
  // done sets keep their order.
  EXPECT_EQ(perform(C::SetSets{"current", "barbell-row", 2}).message, "Barbell row has 2 sets today.");
  EXPECT_EQ(active(0).sets, (std::vector<SessionSet>{done("R1", 70, 8, earlier), done("R3", 70, 8, earlier)}));
  EXPECT_EQ(data.program.workouts[0], testing::upperA());
}

TEST_F(LayoutChangesTest, SetSetsTodayOnALiftWithoutSets) {
  // With no set to copy, the added ones have to get their values some other way; the checks below
  // pin what they start with.
  data.activeSession = inProgress({entry("P", "push-up", {}), entry("C", "cable-curl", {})});
  EXPECT_EQ(perform(C::SetSets{"current", "push-up", 1}).message, "Push-up has 1 set today.");
  EXPECT_EQ(active(0).sets.size(), 1u);
  EXPECT_EQ(active(0).sets[0].weight, 0.0);  // a body-weight lift gets no added load
  EXPECT_EQ(active(0).sets[0].reps, 8);
  perform(C::SetSets{"current", "cable-curl", 2});
  EXPECT_EQ(active(1).sets.size(), 2u);
  // The weight is left unset here, which is not the same as the 0 given to the push-up.
  EXPECT_EQ(active(1).sets[0].weight, std::nullopt);
}

TEST_F(LayoutChangesTest, SetSetsInAProgramWorkoutSetsTheIdealAndLowersTheMinimum) {
  struct Case {
    int64_t sets;
    std::string message;
    int ideal;
    int min;
  };
  // The rows run in this order on the same plan, and each starts from the minimum the previous one
  // left: 5 and 2 keep it at 2, 1 pulls it down to 1, and 4 leaves it at 1. Moving the last row
  // ahead of the third would change its expected minimum.
  const std::vector<Case> cases{
      {5, "Barbell bench press is planned with 5 sets in Upper A, when the session has the time.", 5, 2},
      {2, "Barbell bench press is planned with 2 sets in Upper A, when the session has the time.", 2, 2},
      {1, "Barbell bench press is planned with 1 set in Upper A, when the session has the time.", 1, 1},
      {4, "Barbell bench press is planned with 4 sets in Upper A, when the session has the time.", 4, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(perform(C::SetSets{"upper-a", "bench-press", c.sets}), ChangeOutcome::made(c.message));
    EXPECT_EQ(data.program.workouts[0].exercises[0], testing::planned("bench-press", c.ideal, c.min, 1));
  }
  // The same lift is also in today's workout, which must not follow a change to the program.
  EXPECT_EQ(*data.activeSession, today());
}

}  // namespace
}  // namespace kova
