/*
 * Reduces logged sessions to what the scheduler reads and asks it for the next workout. `stamp`
 * does the counting, `stamps` applies it to every session, and `next` applies it only where the
 * muscles matter. The scheduler answers with a position, which `planned` turns into the fitted
 * workout.
 */
#include "core/workouts/session_stamps.h"

#include <algorithm>
#include <climits>

#include "core/training/exercise_library.h"
#include "core/training/volume_ledger.h"

namespace kova::Workouts {

SessionStamp stamp(const WorkoutSession& session) {
  SessionStamp result{session.startedAt, session.workoutID, {}};
  for (const SessionExercise& exercise : session.exercises) {
    const ExerciseDefinition* definition = ExerciseLibrary::definition(exercise.exerciseID);
    if (definition == nullptr) continue;
    const auto done = std::count_if(exercise.sets.begin(), exercise.sets.end(), [](const SessionSet& s) { return s.isDone(); });
    // An exercise listed twice in a session adds to the same muscles twice. The count is capped
    // before the cast so that it fits an int.
    VolumeLedger::add(result.muscles, *definition, static_cast<int>(std::min<std::ptrdiff_t>(done, INT_MAX)));
  }
  return result;
}

std::vector<SessionStamp> stamps(const std::vector<WorkoutSession>& sessions) {
  std::vector<SessionStamp> result;
  result.reserve(sessions.size());
  for (const WorkoutSession& session : sessions) result.push_back(stamp(session));
  return result;
}

std::optional<PlannedWorkout> next(const AppData& data, Date now) {
  if (data.program.workouts.empty()) return std::nullopt;
  // The scheduler reads a stamp's muscles only within the recent window before now; elsewhere
  // when and which workout are all it needs, so older sessions are not counted set by set.
  std::vector<SessionStamp> dated;
  dated.reserve(data.sessions.size());
  for (const WorkoutSession& session : data.sessions) {
    // Both bounds matter: a session dated after `now` is not recent, and neither is one exactly
    // `recentSeconds` old.
    const bool recent = session.startedAt <= now && now - session.startedAt < Scheduler::recentSeconds;
    dated.push_back(recent ? stamp(session) : SessionStamp{session.startedAt, session.workoutID, {}});
  }
  const WorkoutSuggestion suggestion = Scheduler::suggest(data.program.workouts, dated, now, ExerciseLibrary::byID());
  return planned(suggestion.workoutIndex, data);
}

}  // namespace kova::Workouts
