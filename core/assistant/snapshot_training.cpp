#include "core/assistant/snapshot_training.h"

#include <cstddef>
#include <limits>
#include <set>
#include <string>
#include <utility>

#include "core/assistant/snapshot_values.h"
#include "core/base/numbers.h"
#include "core/model/describe.h"
#include "core/training/exercise_library.h"
#include "core/workouts/planned_workout.h"
#include "core/workouts/session_summary.h"
#include "core/workouts/set_logging.h"

namespace kova::Snapshot {

namespace {

std::string liftName(const std::string& exerciseID, const ExerciseDefinition* definition) {
  return definition != nullptr ? Describe::sentenceCase(definition->name) : exerciseID;
}

}  // namespace

nlohmann::json activeWorkout(const WorkoutSession& session, const std::optional<RestState>& rest, const AppData& data,
                             Date now) {
  nlohmann::json exercises = nlohmann::json::array();
  for (const SessionExercise& exercise : session.exercises) exercises.push_back(workoutExercise(exercise));

  nlohmann::json entry = nlohmann::json::object();
  entry["name"] = session.name;
  entry["workout_id"] = session.workoutID.value_or("");
  // Cut toward zero; a start in the future counts as just begun.
  entry["elapsed_minutes"] = clampToInt64((now - session.startedAt) / 60, 0, std::numeric_limits<int64_t>::max());
  entry["sets_done"] = static_cast<int64_t>(session.doneSetCount());
  entry["sets_total"] = static_cast<int64_t>(session.setCount());
  entry["volume_kg"] = rounded(Workouts::volume(session, data.settings.bodyweight));
  entry["exercises"] = std::move(exercises);

  if (auto position = session.nextSetPosition()) {
    const SessionExercise& exercise = session.exercises[position->first];
    const SessionSet& set = exercise.sets[position->second];
    const ExerciseDefinition* definition = ExerciseLibrary::definition(exercise.exerciseID);
    entry["next_set"] = {{"exercise", liftName(exercise.exerciseID, definition)},
                         {"set", static_cast<int64_t>(position->second) + 1},
                         {"of", static_cast<int64_t>(exercise.sets.size())},
                         {"target", Workouts::setText(set.weight, set.reps, definition)}};
  }
  if (rest && rest->remaining > 0) {
    entry["rest_timer"] = {{"remaining_seconds", rest->remaining}, {"total_seconds", rest->total}, {"after", rest->exercise}};
  }
  return entry;
}

nlohmann::json workoutExercise(const SessionExercise& exercise) {
  const ExerciseDefinition* definition = ExerciseLibrary::definition(exercise.exerciseID);
  nlohmann::json previous = nlohmann::json::array();
  for (const LoggedSet& logged : exercise.previous) previous.push_back(Workouts::setText(logged.weight, logged.reps, definition));
  nlohmann::json sets = nlohmann::json::array();
  for (std::size_t i = 0; i < exercise.sets.size(); ++i) {
    const SessionSet& set = exercise.sets[i];
    sets.push_back({{"set", static_cast<int64_t>(i) + 1},
                    {"target", Workouts::setText(set.weight, set.reps, definition)},
                    {"done", set.isDone()}});
  }
  nlohmann::json entry = nlohmann::json::object();
  entry["exercise_id"] = exercise.exerciseID;
  entry["name"] = liftName(exercise.exerciseID, definition);
  entry["primary_muscle"] = definition != nullptr ? Describe::muscleName(definition->primary) : "";
  entry["swapped_out"] = exercise.swappedOut.value_or(false);
  entry["rest_seconds"] = exercise.restSeconds;
  entry["plan"] = exercise.headline;
  entry["plan_why"] = exercise.reason;
  entry["previous_session_sets"] = std::move(previous);
  entry["sets"] = std::move(sets);
  return entry;
}

nlohmann::json programWorkout(int64_t index, const WorkoutPlan& plan, const AppData& data) {
  const std::optional<PlannedWorkout> planned = Workouts::planned(index, data);
  nlohmann::json exercises = nlohmann::json::array();
  std::set<std::string> fitted;
  int64_t minutes = 0;
  if (planned) {
    minutes = rounded(static_cast<double>(planned->fitted.estimatedSeconds) / 60);
    for (const FittedExercise& lift : planned->fitted.exercises) {
      fitted.insert(lift.exerciseID);
      const ExerciseDefinition* definition = ExerciseLibrary::definition(lift.exerciseID);
      std::string range;
      if (definition != nullptr) {
        const ClosedRange tuned = data.tuning(*definition).repRange;
        range = std::to_string(tuned.lower) + "-" + std::to_string(tuned.upper);
      }
      exercises.push_back({{"exercise_id", lift.exerciseID},
                           {"name", liftName(lift.exerciseID, definition)},
                           {"sets", lift.sets},
                           {"rep_range", std::move(range)}});
    }
  }
  nlohmann::json heldBack = nlohmann::json::array();
  for (const PlannedExercise& lift : plan.exercises) {
    if (!fitted.count(lift.exerciseID)) heldBack.push_back(lift.exerciseID);
  }
  return {{"id", plan.id},
          {"name", plan.name},
          {"focus", plan.focus},
          {"about_minutes", minutes},
          {"exercises", std::move(exercises)},
          {"held_back", std::move(heldBack)}};
}

}  // namespace kova::Snapshot
