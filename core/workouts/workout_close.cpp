/*
 * Turns a live session into the form worth storing, tells whether it strayed from its plan, and
 * carries its exercises over into the program. The three steps share `structure`, the ordered list
 * of exercise ids. Closing fixes that list from the untouched session before dropping anything, so
 * a later comparison or adoption still sees lifts that ended without a done set.
 */
#include "core/workouts/workout_close.h"

#include <algorithm>
#include <climits>
#include <set>
#include <utility>

#include "core/training/exercise_library.h"
#include "core/workouts/lift_history.h"

namespace kova::Workouts {
namespace {

// A session ends at its last logged set when it is closed this long after it.
constexpr double kForgottenSeconds = 1200;

}  // namespace

std::vector<std::string> structure(const WorkoutSession& session) {
  if (session.structure) return *session.structure;
  std::vector<std::string> ids;
  for (const SessionExercise& exercise : session.exercises) {
    // An unset flag counts as not swapped out.
    if (exercise.swappedOut != true) ids.push_back(exercise.exerciseID);
  }
  return ids;
}

std::optional<WorkoutSession> close(const WorkoutSession& session, Date now) {
  WorkoutSession closed = session;
  closed.structure = structure(session);
  std::vector<Date> completed;
  std::vector<SessionExercise> kept;
  for (SessionExercise& exercise : closed.exercises) {
    std::vector<SessionSet> done;
    for (SessionSet& set : exercise.sets) {
      if (!set.completedAt) continue;
      // The time is copied before the set is moved away below.
      completed.push_back(*set.completedAt);
      done.push_back(std::move(set));
    }
    if (done.empty()) continue;
    exercise.sets = std::move(done);
    kept.push_back(std::move(exercise));
  }
  if (kept.empty()) return std::nullopt;
  closed.exercises = std::move(kept);
  // A kept exercise has at least one done set, so there is a latest time to dereference. Sets may
  // have been completed out of list order, hence the search.
  const Date last = *latestDate(completed);
  // Exactly 1,200 s still ends at `now`; 1,201 s ends at the last set.
  closed.finishedAt = now - last > kForgottenSeconds ? last : now;
  return closed;
}

bool changedFromPlan(const WorkoutSession& session) {
  return session.workoutID && session.planned && structure(session) != *session.planned;
}

void adoptIntoProgram(const WorkoutSession& session, Program& program) {
  if (!session.workoutID) return;
  const auto workout = std::find_if(program.workouts.begin(), program.workouts.end(),
                                    [&](const WorkoutPlan& w) { return w.id == *session.workoutID; });
  if (workout == program.workouts.end()) return;

  std::vector<PlannedExercise> exercises;
  std::set<std::string> taken;
  for (const std::string& id : structure(session)) {
    // A repeated id keeps its first place.
    if (!taken.insert(id).second) continue;
    const auto existing = std::find_if(workout->exercises.begin(), workout->exercises.end(),
                                       [&](const PlannedExercise& p) { return p.exerciseID == id; });
    if (existing != workout->exercises.end()) {
      exercises.push_back(*existing);
      continue;
    }
    const auto first = std::find_if(session.exercises.begin(), session.exercises.end(),
                                    [&](const SessionExercise& e) { return e.exerciseID == id; });
    int ideal = 3;
    if (first != session.exercises.end()) {
      // Open sets count as well. One set is raised to 2, and the upper bound keeps the cast within
      // int.
      ideal = static_cast<int>(std::clamp<std::size_t>(first->sets.size(), 2, INT_MAX));
    }
    const ExerciseDefinition* definition = ExerciseLibrary::definition(id);
    const int priority = definition != nullptr && definition->kind == ExerciseKind::compound ? 2 : 3;
    exercises.push_back(PlannedExercise{id, ideal, 2, priority});
  }
  const std::vector<std::string> noPlan;
  const std::vector<std::string>& planned = session.planned ? *session.planned : noPlan;
  for (const PlannedExercise& old : workout->exercises) {
    // An exercise that was planned but is missing from the structure is thereby removed from the
    // workout.
    if (std::find(planned.begin(), planned.end(), old.exerciseID) != planned.end()) continue;
    // Skips old exercises already carried over above.
    if (!taken.insert(old.exerciseID).second) continue;
    exercises.push_back(old);
  }
  // Assigned last, because both loops read the old list.
  workout->exercises = std::move(exercises);
}

}  // namespace kova::Workouts
