// Logging the sets of a workout in progress, and the text of a set.
//
// Logging a set stamps it done and lets the next-set adjustment
// (`ProgressionEngine::adjustNextSet`) rewrite the lift's open later sets from what was just
// done. The caller writes the weight and reps into the set before logging it, and stores the
// changed session. Exercises are looked up in the built-in catalogue by id, tunings in
// `AppData::tunings` (else the exercise's defaults). Indices out of range change nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/base/date.h"
#include "core/model/app_data.h"
#include "core/model/workout_session.h"
#include "core/training/exercise.h"

namespace kova::Workouts {

// Marks the set done at `now` (also when it was done before) and adjusts the open sets after
// it: each open later set is compared as a target (its own weight and reps with its target's
// range, reserve and all-out flag, or the tuning's range, 2 in reserve and not all out without
// a target) with what the adjustment returns for it, and takes the returned weight, reps and
// target where they differ. A lift that is not in the catalogue, or a set with no reps, is only
// stamped. False, changing nothing, for an index out of range or a set without weight.
bool logSet(int64_t exerciseIndex, int64_t setIndex, WorkoutSession& session, const AppData& data, Date now);

// Opens a done set again; its weight, reps and target stay.
void unlogSet(int64_t exerciseIndex, int64_t setIndex, WorkoutSession& session);

// Appends an open set with a new id: the last set's reps, target and weight, or 8 reps and no
// target for an exercise without sets; without a weight to copy, 0 kg for a body-weight lift
// and no weight otherwise.
void addSet(int64_t exerciseIndex, WorkoutSession& session);

// The load text of a set: `Describe::load` of the weight, followed by " kg" unless that is "BW"
// or "–" ("80 kg", "+10 kg", "BW", "–").
std::string loadText(std::optional<double> weight, const ExerciseDefinition* definition = nullptr);

// `loadText`, " × " and the reps ("80 kg × 8", "BW × 12", "– × 10").
std::string setText(std::optional<double> weight, int64_t reps, const ExerciseDefinition* definition = nullptr);

}  // namespace kova::Workouts
