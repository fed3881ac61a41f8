/*
 * Turns a program position and the session length of the settings into a `PlannedWorkout`. The
 * plan is copied and fitted once, in `planned`. Count, minutes and text are then read off that
 * stored fit, so a later change of the settings shows only after another call.
 */
#include "core/workouts/planned_workout.h"

#include <algorithm>
#include <climits>

#include "core/base/numbers.h"
#include "core/model/describe.h"
#include "core/training/exercise_library.h"

namespace kova {

int64_t PlannedWorkout::exerciseCount() const { return static_cast<int64_t>(fitted.exercises.size()); }

int64_t PlannedWorkout::minutes() const {
  // The two steps are not the same as one rounding to 5: 450 s is 7.5 min, so 8 and then 10, where
  // 7.5 s less gives 7 and then 5.
  const double whole = roundHalfAway(static_cast<double>(fitted.estimatedSeconds) / 60.0);
  const double rounded = roundHalfAway(whole / 5.0) * 5.0;
  return rounded >= 6 ? clampToInt64(rounded, 6, INT64_MAX) : 5;
}

std::string PlannedWorkout::summary() const {
  return Describe::count(exerciseCount(), "exercise") + ", about " + std::to_string(minutes()) + " min";
}

namespace Workouts {

std::optional<PlannedWorkout> planned(int64_t index, const AppData& data) {
  const auto& workouts = data.program.workouts;
  if (index < 0 || index >= static_cast<int64_t>(workouts.size())) return std::nullopt;
  const WorkoutPlan& workout = workouts[static_cast<std::size_t>(index)];
  // The fitter counts anything below 10 minutes as 10, so clamping only keeps the call defined.
  const int minutes = static_cast<int>(std::clamp<int64_t>(data.settings.sessionMinutes, INT_MIN, INT_MAX));
  return PlannedWorkout{index, workout, Planner::fit(workout, minutes, false, ExerciseLibrary::byID())};
}

}  // namespace Workouts
}  // namespace kova
