/*
 * Turns the workout in progress, its lifts and the workouts of the program into snapshot objects.
 * Each of the three public functions comes in two forms: one builds the node in the caller's
 * arena, and the other runs that one through `nlohmannOf` to return plain JSON, so a change to the
 * content belongs in the arena form. `activeWorkout` uses `workoutExercise` for its lifts. Lifts
 * are looked up in the catalogue by id, and one it does not know still gets an entry.
 */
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

// An unknown lift has a null definition and is shown under its raw id.
std::string liftName(const std::string& exerciseID, const ExerciseDefinition* definition) {
  return definition != nullptr ? Describe::sentenceCase(definition->name) : exerciseID;
}

}  // namespace

nlohmann::json activeWorkout(const WorkoutSession& session, const std::optional<RestState>& rest, const AppData& data,
                             Date now) {
  return nlohmannOf([&](std::pmr::memory_resource& arena) { return activeWorkout(session, rest, data, now, arena); });
}

// Two parts are conditional: "next_set" needs a next position in the session, and "rest_timer" a
// rest with time left.
Node activeWorkout(const WorkoutSession& session, const std::optional<RestState>& rest, const AppData& data, Date now,
                   std::pmr::memory_resource& arena) {
  Node exercises = Node::array(arena, session.exercises.size());
  for (const SessionExercise& exercise : session.exercises) exercises.push(workoutExercise(exercise, arena));

  Node entry = Node::object(arena);
  entry.set("name", session.name);
  entry.set("workout_id", session.workoutID.value_or(""));
  // Cut toward zero; a start in the future counts as just begun.
  entry.set("elapsed_minutes", clampToInt64((now - session.startedAt) / 60, 0, std::numeric_limits<int64_t>::max()));
  entry.set("sets_done", static_cast<int64_t>(session.doneSetCount()));
  entry.set("sets_total", static_cast<int64_t>(session.setCount()));
  entry.set("volume_kg", rounded(Workouts::volume(session, data.settings.bodyweight)));
  entry.set("exercises", exercises);

  // The position is a pair of zero-based indices, first the lift and then the set within it. The
  // pair (0, 1) on a lift of two sets is written as set 2 of 2.
  if (auto position = session.nextSetPosition()) {
    const SessionExercise& exercise = session.exercises[position->first];
    const SessionSet& set = exercise.sets[position->second];
    const ExerciseDefinition* definition = ExerciseLibrary::definition(exercise.exerciseID);
    Node next = Node::object(arena);
    next.set("exercise", liftName(exercise.exerciseID, definition));
    next.set("set", static_cast<int64_t>(position->second) + 1);
    next.set("of", static_cast<int64_t>(exercise.sets.size()));
    next.set("target", Workouts::setText(set.weight, set.reps, definition));
    entry.set("next_set", next);
  }
  // A rest that has run down to 0 or below is left out, so a reader does not see a finished timer.
  if (rest && rest->remaining > 0) {
    Node timer = Node::object(arena);
    timer.set("remaining_seconds", rest->remaining);
    timer.set("total_seconds", rest->total);
    timer.set("after", rest->exercise);
    entry.set("rest_timer", timer);
  }
  return entry;
}

nlohmann::json workoutExercise(const SessionExercise& exercise) {
  return nlohmannOf([&](std::pmr::memory_resource& arena) { return workoutExercise(exercise, arena); });
}

// Without a definition the name falls back to the id and the muscle to an empty string, so the
// keys stay the same for all lifts. A `swappedOut` that was not set reads as false.
Node workoutExercise(const SessionExercise& exercise, std::pmr::memory_resource& arena) {
  const ExerciseDefinition* definition = ExerciseLibrary::definition(exercise.exerciseID);
  Node previous = Node::array(arena, exercise.previous.size());
  for (const LoggedSet& logged : exercise.previous) previous.push(Workouts::setText(logged.weight, logged.reps, definition));
  Node sets = Node::array(arena, exercise.sets.size());
  for (std::size_t i = 0; i < exercise.sets.size(); ++i) {
    const SessionSet& set = exercise.sets[i];
    Node entry = Node::object(arena);
    entry.set("set", static_cast<int64_t>(i) + 1);
    entry.set("target", Workouts::setText(set.weight, set.reps, definition));
    entry.set("done", set.isDone());
    sets.push(entry);
  }
  Node entry = Node::object(arena);
  entry.set("exercise_id", exercise.exerciseID);
  entry.set("name", liftName(exercise.exerciseID, definition));
  entry.set("primary_muscle", definition != nullptr ? Describe::muscleName(definition->primary) : std::string());
  entry.set("swapped_out", exercise.swappedOut.value_or(false));
  entry.set("rest_seconds", exercise.restSeconds);
  entry.set("plan", exercise.headline);
  entry.set("plan_why", exercise.reason);
  entry.set("previous_session_sets", previous);
  entry.set("sets", sets);
  return entry;
}

nlohmann::json programWorkout(int64_t index, const WorkoutPlan& plan, const AppData& data) {
  return nlohmannOf([&](std::pmr::memory_resource& arena) { return programWorkout(index, plan, data, arena); });
}

// `index` and `plan` must mean the same workout: the fitted lifts come from the index, but the
// name, the focus and the held-back lifts from the plan. If nothing can be planned for the index,
// the minutes are 0, "exercises" is empty and all the plan's lifts count as held back.
Node programWorkout(int64_t index, const WorkoutPlan& plan, const AppData& data, std::pmr::memory_resource& arena) {
  const std::optional<PlannedWorkout> planned = Workouts::planned(index, data);
  Node exercises = Node::array(arena);
  std::set<std::string> fitted;
  int64_t minutes = 0;
  if (planned) {
    // Divides as a real so that the rounding sees the fraction: 2750 seconds are 45.83 minutes,
    // which integer division would already have cut to 45.
    minutes = rounded(static_cast<double>(planned->fitted.estimatedSeconds) / 60);
    for (const FittedExercise& lift : planned->fitted.exercises) {
      fitted.insert(lift.exerciseID);
      const ExerciseDefinition* definition = ExerciseLibrary::definition(lift.exerciseID);
      // Stays empty for an unknown lift. Otherwise it takes the bounds from the document's tuning
      // of the lift, so 6 and 10 give "6-10".
      std::string range;
      if (definition != nullptr) {
        const ClosedRange tuned = data.tuning(*definition).repRange;
        range = std::to_string(tuned.lower) + "-" + std::to_string(tuned.upper);
      }
      Node entry = Node::object(arena);
      entry.set("exercise_id", lift.exerciseID);
      entry.set("name", liftName(lift.exerciseID, definition));
      entry.set("sets", lift.sets);
      entry.set("rep_range", range);
      exercises.push(entry);
    }
  }
  Node heldBack = Node::array(arena);
  for (const PlannedExercise& lift : plan.exercises) {
    // Goes by id alone, in the order of the plan: a lift fitted with fewer sets than planned is
    // not held back. If bench-press and barbell-row are planned and just the first is fitted, the
    // list holds barbell-row.
    if (!fitted.count(lift.exerciseID)) heldBack.push(lift.exerciseID);
  }
  Node entry = Node::object(arena);
  entry.set("id", plan.id);
  entry.set("name", plan.name);
  entry.set("focus", plan.focus);
  entry.set("about_minutes", minutes);
  entry.set("exercises", exercises);
  entry.set("held_back", heldBack);
  return entry;
}

}  // namespace kova::Snapshot
