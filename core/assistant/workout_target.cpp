#include "core/assistant/workout_target.h"

#include "core/assistant/change.h"
#include "core/assistant/change_lookups.h"
#include "core/assistant/change_outcome.h"

namespace kova::Changes {

bool namesWorkoutInProgress(std::string_view workout) { return workout == current; }

WorkoutSession workoutInProgress(const AppData& data) {
  if (!data.activeSession) throw Refusal("No workout is in progress.");
  return *data.activeSession;
}

WorkoutPlan& programWorkout(std::string_view id, AppData& data) {
  return data.program.workouts[workoutNamed(id, data)];
}

std::size_t planIndex(std::string_view exerciseID, const WorkoutPlan& plan) {
  std::size_t i = 0;
  while (i < plan.exercises.size() && plan.exercises[i].exerciseID != exerciseID) ++i;
  return i;
}

}  // namespace kova::Changes
