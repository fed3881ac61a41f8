// Bringing a lift back after a break: the return ramp.
//
// After three weeks or more away a lift does not pick up where it left off: it restarts at a
// fraction of its pre-break load and climbs back over a few sessions. This unit gives the base
// the ramp leads back to, the prescription of one ramp step, and the decision after each ramp
// session whether to go one step up, skip a step, end the ramp early or finish it. The ramp's
// progress travels from session to session in the `returning` phase of the lift's logs (stage,
// number of steps, base weight and base reps). The ramps themselves are in set_building.h.
#pragma once

#include <string>
#include <vector>

#include "core/training/engine_records.h"
#include "core/training/loads.h"

namespace kova::ProgressionEngine {

// The pre-break load and reps a ramp leads back to.
struct ReturnBase {
  int reps = 0;
  double weight = 0;

  bool operator==(const ReturnBase&) const = default;
};

// The base of a ramp, from the lift's logs (oldest first, none without sets) and the last of
// them. When the last log is itself a ramp session its base is kept as it is. Otherwise, of the
// last three logs that are not deloads, the one with the highest `bestEstimate` (the earlier on a
// tie; the last log when none is kept) gives the weight and reps of its first top set (of its
// first set when it has no top sets), the reps brought into the tuning's rep range.
ReturnBase returnBase(const LiftContext& context, const std::vector<ExerciseLog>& logs,
                      const ExerciseLog& last);

// The prescription of step `step` (held within the ramp) of `ramp` (a list of fractions ending at
// 1.00) back to `baseWeight` × `baseReps`. Below the full load the weight is the base scaled by
// the step's fraction (`scaledLoad`); when the minimum load holds it more than half a load step
// above the exact fraction, the reps are cut by the fraction instead. A step of 0.90 or lighter
// drops one set (never below two, or one for a single set), and below the full load every set
// keeps one more rep in reserve than usual. `daysAway` and `continuing` (false when the ramp
// starts now, true when it goes on from a ramp session) choose the texts.
Prescription returning(const LiftContext& context, int step, const std::vector<double>& ramp,
                       double baseWeight, int baseReps, int daysAway, bool continuing);

// What follows a ramp session: the next step and whether the ramp is over.
struct RampStep {
  int step = 0;
  bool over = false;

  bool operator==(const RampStep&) const = default;
};

// The step after the ramp session `last` (whose phase is `returning` at `stage` of `of` steps,
// back to `baseReps`). Past the last step the ramp is over and finished well: (1, over). A first
// top set more than one rep short of the base with a reserve of 1 or less, or top sets with an
// average reserve below 0.5, end the ramp early: (0, over). An average reserve of 5 or more (4 or
// more for an isolation exercise) skips a step when one is left to skip. Otherwise the next step.
RampStep rampStep(const LiftContext& context, const ExerciseLog& last, int stage, int of,
                  int baseReps);

}  // namespace kova::ProgressionEngine
