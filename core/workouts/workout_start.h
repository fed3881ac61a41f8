// Starting a workout: each lift of the planned workout prescribed from its history.
//
// `start` turns a `PlannedWorkout` into the `WorkoutSession` in progress, asking the progression
// engine (`ProgressionEngine::prescribe`, a standard session) for every lift; the others
// prescribe one lift, replace or add a lift in a session under way, and list replacements for a
// lift. Exercises are looked up in the built-in catalogue by id; an id it does not know
// (foreign) is skipped or changes nothing. Tunings come from `AppData::tunings`, else the
// exercise's defaults; the lifter is the settings' body weight with no reserve bias and normal
// readiness. New sessions, exercises and sets get fresh ids from `newUUID`. Nothing here fails:
// callers turn an absent or unchanged result into their own refusal, and store what comes back.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/model/app_data.h"
#include "core/model/workout_session.h"
#include "core/training/engine_records.h"
#include "core/training/exercise.h"
#include "core/workouts/planned_workout.h"

namespace kova::Workouts {

// The lift `exerciseID` prescribed for `sets` working sets (raised to 1) from its history over
// `AppData::sessions` and the days since its primary muscle was trained: one open set per target
// (the target's weight, else 0 kg for a body-weight exercise and no weight otherwise), the rest
// of the exercise (75 s isolation, 180 s heavy, else 120 s), the prescription's phase, headline
// and reason, and as `previous` the sets of its latest log. None for a foreign id.
std::optional<SessionExercise> prescribe(std::string_view exerciseID, int64_t sets, const AppData& data, Date now,
                                         const Calendar& calendar);

// `prescribe` of each of the ids for `sets` working sets, under its id (foreign ids are left
// out), walking the sessions once for all of them rather than once per lift.
std::map<std::string, SessionExercise, std::less<>> prescribeEach(const std::set<std::string, std::less<>>& exerciseIDs,
                                                                  int64_t sets, const AppData& data, Date now,
                                                                  const Calendar& calendar);

// The engine's prescription that `prescribeEach` turns into each lift, under its id (foreign ids
// are left out), for a reader that shows what is prescribed and stores nothing: no ids are drawn.
std::map<std::string, Prescription, std::less<>> prescriptionsEach(const std::set<std::string, std::less<>>& exerciseIDs,
                                                                   int64_t sets, const AppData& data, Date now,
                                                                   const Calendar& calendar);

// The weight of the open set that a prescribed lift gets for `target`: the target's weight, else
// 0 kg for a body-weight exercise and no weight otherwise.
std::optional<double> openWeight(const SetTarget& target, const ExerciseDefinition& definition);

// A new session of the planned workout started at `now`: its fitted exercises prescribed in
// order with their set counts, foreign ones skipped; `planned` lists the ids built. A workout
// whose ids are all foreign gives a session without exercises, which the caller refuses.
WorkoutSession start(const PlannedWorkout& planned, const AppData& data, Date now, const Calendar& calendar);

// Replaces the exercise at `index` by `exerciseID`, prescribed for as many sets as the old one
// has open (at least 1). Without a done set the new exercise takes its place; otherwise the old
// one keeps its done sets, is marked swapped out, and the new one follows it. An index out of
// range or a foreign id leaves the session unchanged.
void replaceExercise(int64_t index, std::string_view exerciseID, WorkoutSession& session, const AppData& data,
                     Date now, const Calendar& calendar);

// Appends `exerciseID` prescribed for 3 sets; a foreign id leaves the session unchanged.
void addExercise(std::string_view exerciseID, WorkoutSession& session, const AppData& data, Date now,
                 const Calendar& calendar);

// The ids of the first `limit` replacements of the exercise (`Planner::swapCandidates` with
// every kind of equipment, leaving out `excluded`, over the catalogue), best first; empty for a
// foreign id or a limit of 0 or less.
std::vector<std::string> swapOptions(std::string_view exerciseID, const std::set<std::string>& excluded,
                                     int64_t limit);

}  // namespace kova::Workouts
