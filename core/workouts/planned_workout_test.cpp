/*
 * Checks planning against a direct call of the fitter, and the length and text against fixed
 * values. The planning tests start from the document decoded from "{}" and take the program it
 * brings. The length and text tests fill in the fitted part by hand, since `minutes` and `summary`
 * read nothing else.
 */
#include "core/workouts/planned_workout.h"

#include <gtest/gtest.h>

#include "core/training/exercise_library.h"

namespace kova {
namespace {

TEST(PlannedWorkout, DefaultDocumentPlansFullBodyAFittedToSixtyMinutes) {
  const AppData data = AppData::decode("{}");
  const std::optional<PlannedWorkout> planned = Workouts::planned(0, data);
  ASSERT_TRUE(planned);
  EXPECT_EQ(planned->index, 0);
  EXPECT_EQ(planned->workout.id, "full-body-a");
  EXPECT_EQ(planned->workout, data.program.workouts[0]);
  // The literal 60 ties the test to the default session length: a default that fits differently
  // fails here.
  EXPECT_EQ(planned->fitted, Planner::fit(planned->workout, 60, false, ExerciseLibrary::byID()));
  EXPECT_EQ(planned->exerciseCount(), 7);
  // The length comes from the plan itself, so this line holds the wording and leaves the minutes
  // to the table below.
  EXPECT_EQ(planned->summary(), "7 exercises, about " + std::to_string(planned->minutes()) + " min");
}

TEST(PlannedWorkout, IndexOutsideTheProgramPlansNothing) {
  const AppData data = AppData::decode("{}");
  const auto count = static_cast<int64_t>(data.program.workouts.size());
  EXPECT_FALSE(Workouts::planned(-1, data));
  EXPECT_FALSE(Workouts::planned(count, data));
  // The last valid position; with an empty program it would be -1 and the check would fail.
  EXPECT_TRUE(Workouts::planned(count - 1, data));
}

TEST(PlannedWorkout, SessionLengthOfTheSettingsIsTheFitsBudget) {
  AppData data = AppData::decode("{}");
  data.settings.sessionMinutes = 30;
  const std::optional<PlannedWorkout> planned = Workouts::planned(0, data);
  ASSERT_TRUE(planned);
  EXPECT_EQ(planned->fitted, Planner::fit(planned->workout, 30, false, ExerciseLibrary::byID()));
}

TEST(PlannedWorkout, MinutesRoundToFiveAndNeverBelowFive) {
  const struct {
    int64_t seconds;
    int64_t minutes;
  } cases[] = {{0, 5}, {300, 5}, {449, 5}, {450, 10}, {750, 15}, {1350, 25}, {2700, 45}, {2849, 45}, {2850, 50}};
  // The pairs sit on both sides of a step: 2849 s is 47.48 min, so 47 and then 45, while 2850 s is
  // 47.5, so 48 and then 50.
  for (const auto& c : cases) {
    PlannedWorkout planned;
    planned.fitted.estimatedSeconds = c.seconds;
    EXPECT_EQ(planned.minutes(), c.minutes) << c.seconds << " s";
  }
}

TEST(PlannedWorkout, SummaryCountsExercisesInWords) {
  PlannedWorkout one;
  one.fitted.exercises = {FittedExercise{"bench-press", 3, std::nullopt, true}};
  one.fitted.estimatedSeconds = 300;
  EXPECT_EQ(one.summary(), "1 exercise, about 5 min");

  PlannedWorkout six;
  six.fitted.exercises.assign(6, FittedExercise{"db-curl", 3, std::nullopt, false});
  six.fitted.estimatedSeconds = 2700;
  EXPECT_EQ(six.summary(), "6 exercises, about 45 min");
}

}  // namespace
}  // namespace kova
