// The terms the progression rules share.
//
// Every rule that prescribes sets or changes them mid-session speaks of the same few things: the
// middle of the rep range, the base reserve of the exercise, the part of the body weight a
// body-weight lift moves, a rep range widened to hold a target, the load a set drops to when it
// fell below the range with nothing left, and the load a lift jumps to when it was far too easy.
// They are defined once here, over a `LiftContext`, so the rules cannot drift apart.
#pragma once

#include <cstdint>
#include <vector>

#include "core/training/engine_records.h"
#include "core/training/loads.h"

namespace kova::ProgressionEngine {

// The middle of the tuning's rep range: (lower + upper + 1) ÷ 2 in integer division (10 for 8 to
// 12, 8 for 6 to 9). Computed without overflow for every range.
int middleReps(const ExerciseTuning& tuning);

// The reserve a rule keeps in its sets: 2 for a compound exercise, 1 for an isolation exercise.
int baseReserve(const ExerciseDefinition& exercise);

// The load of the body that a body-weight lift moves (body weight × fraction); 0 for the other
// load modes. The total of a logged load is that load plus the share.
double bodyweightShare(const LiftContext& context);

// The mean of `reserve` over the sets; 0 for no sets.
double averageReserve(const LiftContext& context, const std::vector<LoggedSet>& sets);

// `range` with its lower bound lowered to `reps` or its upper bound raised to them, when the reps
// fall outside it.
ClosedRange widened(ClosedRange range, int reps);

// The load a lift drops to after falling below its rep range with nothing left: the load that
// `estimate` allows for the middle of the range keeping the base reserve, less the share, rounded
// down onto the load step; at most `weight` − step, and at least the tuning's minimum load.
double dropLoad(const LiftContext& context, double estimate, double weight);

// The load a lift that was far too easy at `weight` jumps to: the load `estimate` allows for
// `effectiveReps` (reps plus reserve aimed for), less the share, rounded to the nearest load step
// and raised to at least `floor`; but no more than the larger of `weight` + step and `weight`
// scaled by `capFactor` (`scaledLoad`).
double jumpLoad(const LiftContext& context, double estimate, double weight, double effectiveReps,
                double floor, double capFactor);

// Whole-number helpers for rule arithmetic on values read from the document, defined for every
// input: an int64 clamped into the range of int, and a double rounded halves away from zero,
// rounded down or up, then clamped into the range of int (a NaN gives 0).
int clampedInt(int64_t value);
int roundedInt(double value);
int floorInt(double value);
int ceilInt(double value);

}  // namespace kova::ProgressionEngine
