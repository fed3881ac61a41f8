// The progression engine: the working sets of one lift in one session.
//
// From a lift's logged history the engine decides the sets to do (load, reps and reps in reserve
// per set), a short headline and a reason for the lifter, and the ids of the evidence entries
// that back the step. `prescribe` picks one rule: a lift without history finds its weight, a
// deload day is lighter, a long break starts a return ramp (returning.h) or goes on with one, a
// maintenance day holds the numbers, a short break matches last time, a lift not done for weeks
// while its muscle was trained eases back in, and every other session follows the double
// progression (double_progression.h). Nothing here keeps state, reads a clock or fails; `now` and
// the calendar come from the caller.
//
// Terms of the rules: the logs are the history's entries that have sets, oldest first; the
// reference log is the newest log that is not a deload (the newest log when all are); the top
// sets of a log are `ExerciseLog::topSets`; the usual reserves of n sets are the base reserve on
// every set except 1 on the last of two or more (0 for a safe-to-fail isolation exercise); and
// every set's rep range is the tuning's, widened to hold its reps.
#pragma once

#include <optional>
#include <vector>

#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/training/engine_records.h"
#include "core/training/exercise.h"
#include "core/training/loads.h"

namespace kova::ProgressionEngine {

// The prescription of `exercise` for a session at `now`. `history` is the lift's past sessions
// in any order, `sets` the working sets asked for (raised to 1), `daysSinceMuscle` the whole days
// since the lift's primary muscle was last trained by any exercise (none when it never was).
// Days away are the whole calendar days in `calendar` from the day of the last log to the day of
// `now` (0 when negative); the gap is days away lowered to `daysSinceMuscle`. In order: no logs →
// `findWeight`; a deload intent → `deloadConsensus`; a gap of 21 days or more → a new return
// ramp; a last log on a ramp → its next step, unless the ramp is over; a maintenance intent →
// `maintenance`; a gap of 10 days or more → `shortGap`; days away of 28 or more → `easeBack`;
// otherwise `progress`, told when a ramp just ended because it went badly.
Prescription prescribe(const ExerciseDefinition& exercise, const ExerciseTuning& tuning,
                       const std::vector<ExerciseLog>& history, int sets,
                       const LifterState& lifter, SessionIntent intent,
                       std::optional<int> daysSinceMuscle, Date now, const Calendar& calendar);

// A lift without history: the context's sets at the middle of the rep range, 3 reps in reserve
// for a compound and 2 for an isolation exercise, at the tuning's starting weight rounded to the
// load step and at least the minimum load, or without a weight when there is no starting weight
// ("Find your weight" or "Start at 60 kg").
Prescription findWeight(const LiftContext& context);

// A deload day: half the context's sets (rounded up), the first top set's weight scaled by 0.9
// (`scaledLoad`) for its reps (at most the top of the range), 4 reps in reserve on every set
// ("Lighter today"). Without top sets, `findWeight`.
Prescription deloadConsensus(const LiftContext& context, const ExerciseLog& reference);

// A maintenance day: the context's sets at the first top set's weight and reps with the usual
// reserves ("Hold your numbers"). Without top sets, `findWeight`.
Prescription maintenance(const LiftContext& context, const ExerciseLog& reference);

// A short break of `days`: the first top set's weight with the top sets' reps, set by set (the
// last top set's reps for the sets beyond them), the usual reserves ("Match last time"). Without
// top sets, `findWeight`.
Prescription shortGap(const LiftContext& context, const ExerciseLog& reference, int days);

// A lift not done for `days` although its muscle was trained: the first top set's weight scaled
// by 0.95 for its reps brought into the rep range, one more rep in reserve than usual ("Ease back
// in"). Without top sets, `findWeight`.
Prescription easeBack(const LiftContext& context, const ExerciseLog& reference, int days);

}  // namespace kova::ProgressionEngine
