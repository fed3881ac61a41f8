/*
 * Builds the entry of a workout from two sources: the figures of its summary, and the session
 * itself for names, times and sets. The short overloads create a `SetTexts` of their own and pass
 * it on; the long ones use the caller's, so that many sessions can share one. The nodes are made
 * in the arena that `texts` gives, so they may be used only while that arena lives.
 */
#include "core/assistant/snapshot_sessions.h"

#include <utility>

#include "core/base/text.h"
#include "core/model/day_key.h"
#include "core/model/describe.h"
#include "core/training/exercise_library.h"
#include "core/workouts/session_summary.h"
#include "core/workouts/set_logging.h"

namespace kova::Snapshot {

nlohmann::json session(const WorkoutSession& session, const AppData& data, const Formatter& formatter,
                       const Calendar& calendar) {
  SetTexts texts;
  // The node is turned into a nlohmann tree as it is returned, before the local `texts` goes away.
  // `Snapshot::` is needed because the parameter `session` hides the function.
  return Snapshot::session(session, Workouts::summary(session, data), DayKey::key(session.startedAt, calendar),
                           formatter, texts);
}

Node session(const WorkoutSession& session, const SessionSummary& summary, const std::string& dayKey,
             const Formatter& formatter, SetTexts& texts) {
  std::pmr::memory_resource& arena = texts.arena();
  Node records = Node::array(arena, summary.records.size());
  for (const LiftRecord& record : summary.records) records.push(record.name + ": " + record.text);
  Node exercises = Node::array(arena, session.exercises.size());
  for (const SessionExercise& exercise : session.exercises) exercises.push(sessionExercise(exercise, texts));

  // The keys in ascending order, so that each member goes in at the end.
  Node entry = Node::object(arena, 11);
  entry.set("date", dayKey);
  entry.set("duration_minutes", summary.minutes);
  entry.set("exercises", exercises);
  entry.set("id", unicode::toLower(session.id));
  entry.set("name", session.name);
  entry.set("records", records);
  entry.set("sets", summary.sets);
  entry.set("started_at", formatter(session.startedAt));
  entry.set("volume_kg", rounded(summary.volume));
  // A missing comparison leaves the key out, whereas a missing workout id is written below as an
  // empty text.
  if (summary.versusLast) entry.set("volume_vs_last_percent", oneDecimal(*summary.versusLast));
  entry.set("workout_id", session.workoutID.value_or(""));
  return entry;
}

nlohmann::json sessionExercise(const SessionExercise& exercise) {
  SetTexts texts;
  return sessionExercise(exercise, texts);
}

Node sessionExercise(const SessionExercise& exercise, SetTexts& texts) {
  // Null for a lift that the catalogue lacks. It is passed on to `texts` as it is, and the name
  // falls back to the id.
  const ExerciseDefinition* definition = ExerciseLibrary::definition(exercise.exerciseID);
  Node sets = Node::array(texts.arena(), exercise.sets.size());
  for (const SessionSet& set : exercise.sets) {
    if (set.isDone()) sets.push(texts(set.weight, set.reps, definition));
  }
  Node entry = Node::object(texts.arena(), 3);
  entry.set("exercise_id", exercise.exerciseID);
  entry.set("name", definition ? texts.name(*definition) : Node::text(exercise.exerciseID, texts.arena()));
  entry.set("sets", sets);
  return entry;
}

}  // namespace kova::Snapshot
