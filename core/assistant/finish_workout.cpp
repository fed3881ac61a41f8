/*
 * Moves the workout in progress to the finished sessions in its closed form and reports its sets
 * and minutes.
 */
#include "core/assistant/finish_workout.h"

#include <optional>
#include <string>
#include <utility>

#include "core/model/describe.h"
#include "core/workouts/session_summary.h"
#include "core/workouts/workout_close.h"

namespace kova::Changes {

ChangeOutcome finishWorkout(AppData& data, Date now) {
  if (!data.activeSession) throw Refusal("No workout is in progress.");
  // Both refusals come before the first write, so a refused finish leaves the document unchanged.
  std::optional<WorkoutSession> closed = Workouts::close(*data.activeSession, now);
  if (!closed) {
    throw Refusal("No set is done yet, so there is nothing to save. The workout can be discarded in Kova.");
  }
  data.sessions.push_back(*closed);
  data.activeSession.reset();
  // The summary is taken with the session already among the finished ones.
  const SessionSummary summary = Workouts::summary(*closed, data);
  std::string message = "Finished " + closed->name + ": " + Describe::count(summary.sets, "set") + " in " +
                        std::to_string(summary.minutes) + " min.";
  // The message is built by now, so the closed session can be moved out; the list holds its own
  // copy.
  return ChangeOutcome(true, std::move(message), std::move(closed), false, false);
}

}  // namespace kova::Changes
