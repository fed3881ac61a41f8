// Tuning one lift: the user's own rep range, load step and starting weight, or the lift's usual
// numbers again.
//
// A lift's numbers live in `AppData::tunings` under its catalogue id; a lift without an entry
// uses `ExerciseTuning::defaults` of its definition, and the progression engine reads whichever
// applies when it prescribes the lift. A change never leaves an entry equal to those usual
// numbers: a tuning that comes out equal to them removes the entry instead. Nothing else in the
// document changes (no workout, no session, no stamp).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/assistant/change.h"
#include "core/assistant/change_outcome.h"
#include "core/model/app_data.h"

namespace kova::Changes {

// The numbers of a tuning as a sentence part: low + " to " + high + " reps, the weight goes up
// in steps of " + `formatNumber`(loadStep) + " kg", then ", starting from " +
// `formatNumber`(startingWeight) + " kg" when there is a starting weight. Never throws.
std::string tuningText(int low, int high, std::optional<double> startingWeight, double loadStep);

// Tunes the catalogue lift `exercise` (`liftNamed`). With `usual` the lift goes back to its
// usual numbers ("<Lift> is back to its usual numbers: <tuningText>."); otherwise each value
// given replaces the lift's current one and the others stay ("<Lift>: <tuningText>."). Refuses,
// in this order: a lift the catalogue lacks; `usual` together with a new value; one end of a rep
// range alone; a range outside 1…50 or with ends less than 2 apart; a load step outside
// 0.25…25 kg; a starting weight outside −150…1000 kg or below the lift's minimum load.
ChangeOutcome tuneExercise(std::string_view exercise, const TuningChange& change, AppData& data);

}  // namespace kova::Changes
