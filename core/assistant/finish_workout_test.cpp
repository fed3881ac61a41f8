/*
 * Finishes workouts through the general entry point for changes, so the dispatch is exercised
 * along with the finishing itself. The fixture puts a workout with chosen done sets into the
 * document, and the tests check the refusals, the move to the finished sessions and the wording.
 * Times are fixed, with now 50 minutes after the start.
 */
#include "core/assistant/finish_workout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/assistant/assistant_test_support.h"
#include "core/assistant/perform_change.h"

namespace kova {
namespace {

using testing::at;
using testing::berlin;

// A completion time marks the set as done, and its absence leaves it open.
SessionSet set(double weight, int64_t reps, std::optional<Date> completedAt) {
  return SessionSet{"S", weight, reps, std::nullopt, completedAt};
}

class FinishWorkoutTest : public ::testing::Test {
 protected:
  const Date now = at(2026, 12, 25, 18, 50);
  const Date started = at(2026, 12, 25, 18, 0);
  AppData data;

  // A workout in progress of bench press and rows, with the given bench sets done (minutes
  // after the start) and every row open.
  void inProgress(const std::vector<double>& doneMinutes) {
    // An open bench set always follows the done ones, so even an empty list gives a workout with
    // sets but none done.
    std::vector<SessionSet> bench;
    for (double m : doneMinutes) bench.push_back(set(80, 8, started + m * 60));
    bench.push_back(set(80, 8, std::nullopt));
    WorkoutSession s = WorkoutSession::make(
        "11111111-0000-4000-8000-000000000000", "upper-a", "Upper A", started, std::nullopt,
        {SessionExercise::make("E1", "bench-press", bench, 120, SessionPhase::normal(), {}, "", ""),
         SessionExercise::make("E2", "barbell-row", {set(60, 10, std::nullopt)}, 120, SessionPhase::normal(), {},
                               "", "")},
        std::vector<std::string>{"bench-press", "barbell-row"});
    data.activeSession = s;
  }

  ChangeOutcome finish() { return Changes::perform(Change::FinishWorkout{}, data, now, berlin()); }

  // A finish that goes through is recorded as a test failure here, and the empty text returned
  // lets the test run on.
  std::string refusal() {
    try {
      finish();
    } catch (const Changes::Refusal& r) {
      return r.message();
    }
    ADD_FAILURE() << "no refusal";
    return {};
  }
};

TEST_F(FinishWorkoutTest, NothingToFinish) {
  EXPECT_EQ(refusal(), "No workout is in progress.");
  inProgress({});
  EXPECT_EQ(refusal(), "No set is done yet, so there is nothing to save. The workout can be discarded in Kova.");
  // The failed attempt must not cost the user the workout.
  EXPECT_TRUE(data.activeSession);
  EXPECT_TRUE(data.sessions.empty());
}

TEST_F(FinishWorkoutTest, TheClosedSessionJoinsTheFinishedOnes) {
  // The set is done at 18:40, ten minutes before now, and the workout then ends at now: 18:00 to
  // 18:50 is 50 minutes.
  inProgress({40});
  const ChangeOutcome outcome = finish();
  EXPECT_FALSE(data.activeSession);
  ASSERT_EQ(data.sessions.size(), 1u);
  const WorkoutSession& closed = data.sessions.back();
  EXPECT_EQ(outcome, ChangeOutcome(true, "Finished Upper A: 1 set in 50 min.", closed, false, false));
  // Only the done set is kept.
  ASSERT_EQ(closed.exercises.size(), 1u);
  // The row exercise had only an open set and is dropped altogether.
  EXPECT_EQ(closed.exercises[0].sets.size(), 1u);
  EXPECT_EQ(closed.finishedAt, now);
}

TEST_F(FinishWorkoutTest, SetsAreCountedInThePlural) {
  inProgress({10, 14, 18});
  // A session from a week before is already in the list, so the closed one must be appended and
  // not replace it.
  data.sessions.push_back(WorkoutSession::make("00000000-0000-4000-8000-000000000009", "upper-a", "Upper A",
                                               started - 7 * 86400, started - 7 * 86400 + 3600, {}, std::nullopt));
  // The last set was logged over 20 minutes ago, so the workout ended with it.
  EXPECT_EQ(finish().message, "Finished Upper A: 3 sets in 18 min.");
  EXPECT_EQ(data.sessions.size(), 2u);
}

}  // namespace
}  // namespace kova
