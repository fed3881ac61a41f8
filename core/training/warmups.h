// The warm-up sets before a lift's working sets.
//
// A loaded compound lift is warmed up on a short ramp of fractions of the working weight: a full
// ramp of two or three sets, or a single warm-up set when the caller asks for no full ramp. Each warm-up is
// rounded to the load step and never below the minimum load; a warm-up that would reach the
// working weight or repeat the one before it is left out. Isolation and body-weight lifts, and a
// lift at its minimum load, need none.
#pragma once

#include <optional>
#include <vector>

#include "core/training/engine_records.h"
#include "core/training/exercise.h"

namespace kova::ProgressionEngine {

// The warm-up sets for `weight` (none when absent) done for `reps`. Full: 50 % × 8, 70 % × 4 and
// 85 % × 2 when the working reps are below 9 or the exercise is heavy, otherwise 50 % × 8 and
// 75 % × 4; not full: 65 % × 5. Each load is rounded to the nearest load step (`Strength::rounded`)
// and raised to the minimum load; it is kept only when below the working weight and different
// from the warm-up kept before it. Empty for an isolation or body-weight exercise, and when the
// weight is not above the minimum load.
std::vector<WarmupSet> warmups(const ExerciseDefinition& exercise, const ExerciseTuning& tuning,
                               std::optional<double> weight, int reps, bool full);

}  // namespace kova::ProgressionEngine
