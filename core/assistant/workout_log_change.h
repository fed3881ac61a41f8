// Logging a workout done without the app, on a day of the last 60 up to today.
//
// The log is checked whole first; only then is a finished workout built from it, its sets
// spread evenly over its length, and stored among the finished workouts in start order. The
// message hands the assistant the new workout's id, by which it can correct the workout later
// (workout_corrections.h).
#pragma once

#include <cstdint>

#include "core/assistant/change.h"
#include "core/assistant/change_outcome.h"
#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/model/app_data.h"

namespace kova::Changes {

// A past workout may be logged on a day at most this many calendar days before today.
inline constexpr int64_t workoutLogDays = 60;

// Stores the logged workout and answers "Logged <name> for <day word>: 3 lifts, 10 sets, 30
// min. Its id is <id in lower case>.". The name is the program workout's when `workout` is given
// (its id then stored as the workout followed), else the given name cleaned to 40 characters,
// else "Workout". It starts at `start` on the day, or at 18:00 without one (60 × 18 minutes
// after the day's first moment); a workout of today without a start that would end after now is
// moved back to end now. It lasts `minutes`, or 3 minutes a set and at least 20. Set k of n
// completes at begin + k × length / n. Refuses, in this order: a text that is no day key; a day
// after today; a day before the one 60 days back; no lift or more than 15; a lift named twice;
// for each lift in turn, one the catalogue lacks, 0 or more than 10 sets, a set's weight or reps
// out of bounds (`checkSetValues`); a `workout` the program lacks; a workout of that name
// already stored on that day; a length outside 10 minutes to 5 hours; an end more than 60 s
// after now.
ChangeOutcome logWorkout(const WorkoutLog& log, AppData& data, Date now, const Calendar& calendar);

}  // namespace kova::Changes
