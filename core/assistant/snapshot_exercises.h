// The snapshot's lifts: one entry per lift in use with its tuning, log and next prescription,
// and one short entry per exercise of the built-in catalogue.
//
// The assistant reads the long entries to coach a lift and the short ones to name, add or swap
// any exercise, each as a nlohmann tree of its own and as a node in the arena of a snapshot's
// tree. Names are the catalogue's in sentence case; a set is written as its set text
// (`Workouts::setText`, "62.5 kg × 6", "BW × 12"); a day is the day key in the caller's calendar.
#pragma once

#include <functional>
#include <map>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/assistant/snapshot_set_texts.h"
#include "core/assistant/snapshot_tree.h"
#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/model/app_data.h"
#include "core/model/workout_session.h"
#include "core/training/engine_records.h"
#include "core/training/exercise.h"

namespace kova::Snapshot {

// The 11 keys describing a catalogue exercise: "exercise_id", "name", "primary_muscle",
// "secondary_muscles", "equipment", "kind" ("compound" or "isolation"), "rep_range" ("8-12"),
// "rest_seconds" (75 isolation, else 180 heavy, else 120), "weight_is" ("kg", "kg each" per hand,
// "kg added" on the body), "how_to" (the cues) and "why_this_lift".
nlohmann::json exerciseDetails(const ExerciseDefinition& definition);
Node exerciseDetails(const ExerciseDefinition& definition, std::pmr::memory_resource& arena);

// "exercise_id", "name", "primary_muscle", "equipment" and "kind", as in `exerciseDetails`.
nlohmann::json libraryEntry(const ExerciseDefinition& definition);
Node libraryEntry(const ExerciseDefinition& definition, std::pmr::memory_resource& arena);

// One appearance of a lift in a finished session: the session's start and its entry of the lift,
// and the day key of the start when it was gathered with the log.
struct LiftLogEntry {
  Date startedAt;
  const SessionExercise* exercise = nullptr;
  const std::string* day = nullptr;
};

// The log of every lift of the sessions, under its id: the sessions taken by ascending start
// (equal starts in stored order), each entry of the lift in exercise order (a lift listed twice
// in a session gives two entries, one with no done set still gives one). Gathered in one walk;
// the entries point into `sessions`, which must outlive them.
std::map<std::string, std::vector<LiftLogEntry>, std::less<>> liftLogs(const std::vector<WorkoutSession>& sessions);
// The same, each entry with the day key of its session from `sessionDays` (one per session, in
// stored order), which must outlive the entries too.
std::map<std::string, std::vector<LiftLogEntry>, std::less<>> liftLogs(const std::vector<WorkoutSession>& sessions,
                                                                       const std::vector<std::string>& sessionDays);

// The entry of the lift whose catalogue id is `exerciseID`; none for an id the catalogue does
// not know. `exerciseDetails` with "rep_range" the tuned range; "tuning" ("rep_range",
// "load_step_kg", "changed": whether `AppData::tunings` holds the lift, "starting_weight_kg"
// when set); "sessions_logged"; with a log, "last_done" and "last_sets" (the done sets of the
// latest entry); with a done set, "best_set", "best_set_date" and "estimated_1rm_kg" (the
// highest estimate, the earliest of equal ones); "history", the best sets of the latest 12
// entries that have one, oldest first; and "next_time" ("headline", "why", "sets") when the
// engine prescribes 3 working sets. Estimates are rounded to 0.1 kg and use `bodyWeight`.
std::optional<nlohmann::json> exercise(std::string_view exerciseID, const AppData& data, const Calendar& calendar,
                                       Date now, double bodyWeight);

// The same entry for a catalogue lift from its log, as `liftLogs` gathers it from
// `AppData::sessions`, and the engine's prescription of 3 working sets (`Workouts::prescribe`,
// none when it gives none), as a node in the arena of `texts`, its set texts taken from `texts`.
Node exercise(const ExerciseDefinition& definition, const std::vector<LiftLogEntry>& log,
              const std::optional<SessionExercise>& next, const AppData& data, const Calendar& calendar,
              double bodyWeight, SetTexts& texts);

// The same entry with the engine's prescription itself (`Workouts::prescriptionsEach`, null for
// none), its sets written as `Workouts::prescribe` would open them.
Node exercise(const ExerciseDefinition& definition, const std::vector<LiftLogEntry>& log, const Prescription* next,
              const AppData& data, const Calendar& calendar, double bodyWeight, SetTexts& texts);

}  // namespace kova::Snapshot
