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
  return Snapshot::session(session, Workouts::summary(session, data), formatter, calendar, texts);
}

nlohmann::json session(const WorkoutSession& session, const SessionSummary& summary, const Formatter& formatter,
                       const Calendar& calendar, SetTexts& texts) {
  nlohmann::json records = nlohmann::json::array();
  for (const LiftRecord& record : summary.records) records.push_back(record.name + ": " + record.text);
  nlohmann::json exercises = arrayOf(session.exercises.size());
  for (const SessionExercise& exercise : session.exercises) exercises.push_back(sessionExercise(exercise, texts));

  nlohmann::json entry = nlohmann::json::object();
  entry["id"] = unicode::toLower(session.id);
  entry["workout_id"] = session.workoutID.value_or("");
  entry["date"] = DayKey::key(session.startedAt, calendar);
  entry["started_at"] = formatter(session.startedAt);
  entry["name"] = session.name;
  entry["duration_minutes"] = summary.minutes;
  entry["volume_kg"] = rounded(summary.volume);
  entry["sets"] = summary.sets;
  entry["records"] = std::move(records);
  entry["exercises"] = std::move(exercises);
  if (summary.versusLast) entry["volume_vs_last_percent"] = oneDecimal(*summary.versusLast);
  return entry;
}

nlohmann::json sessionExercise(const SessionExercise& exercise) {
  SetTexts texts;
  return sessionExercise(exercise, texts);
}

nlohmann::json sessionExercise(const SessionExercise& exercise, SetTexts& texts) {
  const ExerciseDefinition* definition = ExerciseLibrary::definition(exercise.exerciseID);
  nlohmann::json sets = arrayOf(exercise.sets.size());
  for (const SessionSet& set : exercise.sets) {
    if (set.isDone()) sets.push_back(texts(set.weight, set.reps, definition));
  }
  nlohmann::json entry = nlohmann::json::object();
  entry["exercise_id"] = exercise.exerciseID;
  entry["name"] = definition ? texts.name(*definition) : exercise.exerciseID;
  entry["sets"] = std::move(sets);
  return entry;
}

}  // namespace kova::Snapshot
