// The snapshot's entries of finished workouts.
//
// The top-level "sessions" list holds one object per finished workout with its summary figures
// and, per exercise, the sets that were done as short texts. The assistant names a session by
// its id to correct or remove it, and reads the set texts as the user's training history.
#pragma once

#include <nlohmann/json.hpp>

#include "core/assistant/snapshot_set_texts.h"
#include "core/assistant/snapshot_tree.h"
#include "core/assistant/snapshot_values.h"
#include "core/base/calendar.h"
#include "core/model/app_data.h"
#include "core/model/workout_session.h"

namespace kova {
struct SessionSummary;  // core/workouts/session_summary.h
}  // namespace kova

namespace kova::Snapshot {

// The object of a finished session, from `Workouts::summary` of it and the document: "id" (the
// UUID in lower case), "workout_id" ("" without one), "date" (its day key in the calendar),
// "started_at", "name", "duration_minutes", "volume_kg" (rounded), "sets", "records" (each
// record's name, ": " and its text) and "exercises" (`sessionExercise` of each, in session
// order) always; "volume_vs_last_percent" (a real to one decimal) when the summary has one.
nlohmann::json session(const WorkoutSession& session, const AppData& data, const Formatter& formatter,
                       const Calendar& calendar);

// The same object from a summary already made of the session (`Workouts::summaries` makes those
// of all sessions at once) and its day key, as a node in the arena of `texts`, its set texts
// taken from `texts`.
Node session(const WorkoutSession& session, const SessionSummary& summary, const std::string& dayKey,
             const Formatter& formatter, SetTexts& texts);

// "exercise_id", "name" (the catalogue name in sentence case, else the id) and "sets": the set
// text (`Workouts::setText`) of every done set, in order, with the catalogue's definition.
nlohmann::json sessionExercise(const SessionExercise& exercise);
// The same, as a node in the arena of `texts`, its set texts taken from `texts`.
Node sessionExercise(const SessionExercise& exercise, SetTexts& texts);

}  // namespace kova::Snapshot
