// Correcting a finished workout: one set's weight or reps, a set added at the end of a lift (the
// lift added to the workout when it is new there), one set taken out, or the whole workout
// removed.
//
// Only the finished workouts of `AppData::sessions` are corrected; the workout in progress has
// rules of its own and is never touched here. A workout session carries no change stamp and a
// removed one leaves no tombstone, so nothing besides `AppData::sessions` changes. Every
// sentence names the workout by its label (`sessionLabel`).
#pragma once

#include <string>
#include <string_view>

#include "core/assistant/change.h"
#include "core/assistant/change_outcome.h"
#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/model/app_data.h"
#include "core/model/workout_session.h"

namespace kova::Changes {

// How a sentence names a finished workout: its name, " of ", and the day word of the day it
// started seen from today ("Upper A of yesterday", "Legs of Mon 3 Feb"). Never throws.
std::string sessionLabel(const WorkoutSession& session, Date now, const Calendar& calendar);

// Makes the correction on the finished workout whose id is the UUID `session` (in either letter
// case; compared by value with the stored id). Refuses "There is no finished gym session "…"."
// first when the text is no UUID or no stored workout has it. Then:
// - `remove`: takes the workout out ("Removed <label> with its 4 sets.", its done sets counted).
// - `removeSet`: takes set n of the lift's first entry out, and the entry with it when it was
//   the lift's last set ("Took set 2 of <lift> out of <label>."). Refuses a lift not in the
//   workout, a set number the lift does not have, and the only set of the whole workout.
// - `set`: changes set n of the lift's first entry (the weight and reps given; its completion
//   and target stay), or adds the next one, done when the workout finished: appended to the
//   lift, or, as set 1 of a lift new to the workout, in a new entry at the end whose id joins
//   the workout's `structure` when it has one. Refuses, in this order: a lift the catalogue
//   lacks, a weight or reps out of bounds (`checkSetValues`), a set number below 1, a set number
//   past the next one, a new set without both weight and reps.
ChangeOutcome correctWorkout(std::string_view session, const WorkoutCorrection& correction, AppData& data, Date now,
                             const Calendar& calendar);

}  // namespace kova::Changes
