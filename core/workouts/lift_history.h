// A lift's history as the progression engine reads it, built from the finished workouts.
//
// Only done sets (those with a `completedAt`) that carry a weight and at least one rep enter a
// history. The workout in progress is never part of it: callers pass `AppData::sessions`.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/model/workout_session.h"
#include "core/training/engine_records.h"
#include "core/training/muscle.h"

namespace kova::Workouts {

// The latest of the dates (the first of equal ones); none for an empty list.
std::optional<Date> latestDate(const std::vector<Date>& dates);

// The set as the engine reads it: its weight and reps, not all out, and a reserve of 0 when it
// fell short of its target's reps at the target's weight or up to 0.01 kg below it (its own
// weight standing in for a target without one), that is, the lifter missed reps at the
// prescribed load; no reserve otherwise. None for a set that is not done, has no weight or has
// no reps.
std::optional<LoggedSet> loggedSet(const SessionSet& set);

// The exercise's logged sets, in order, as one log of `date` in the exercise's phase; none when
// no set gives a logged set.
std::optional<ExerciseLog> exerciseLog(const SessionExercise& exercise, Date date);

// Every log of the exercise id in the sessions, earliest session first (sessions that start at
// the same moment keep their order), each dated with its session's `startedAt`; a session that
// holds the lift twice gives two logs, in exercise order.
std::vector<ExerciseLog> history(std::string_view exerciseID, const std::vector<WorkoutSession>& sessions);

// The whole calendar days from the day of the latest session that trained `muscle` as the
// primary muscle of a catalogue exercise with a done set, to the day of `now` (0 when that is
// negative); none when no session did.
std::optional<int> daysSinceTrained(Muscle muscle, const std::vector<WorkoutSession>& sessions, Date now,
                                    const Calendar& calendar);

// ---- Several lifts at once ----
// Starting a workout prescribes every lift of it; these walk the sessions once for all of them.

// `history` of each of the ids, under its id (an id without logs maps to an empty list).
std::map<std::string, std::vector<ExerciseLog>, std::less<>> histories(const std::set<std::string, std::less<>>& exerciseIDs,
                                                                      const std::vector<WorkoutSession>& sessions);

// For each of the muscles, the latest `startedAt` of the sessions that trained it as
// `daysSinceTrained` counts them; muscles no session trained are missing.
std::map<Muscle, Date> lastTrained(const std::set<Muscle>& muscles, const std::vector<WorkoutSession>& sessions);

// The whole calendar days from the day of `last` to the day of `now`, 0 when negative; none
// without `last`.
std::optional<int> daysSince(std::optional<Date> last, Date now, const Calendar& calendar);

}  // namespace kova::Workouts
