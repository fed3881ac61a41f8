// Turning a decision of the progression rules into working sets.
//
// A rule decides a load and reps; the builder here turns that into one `SetTarget` per set with
// its reps, rep range, reserve and the all-out flag of the last set. Beside it: whether today's
// last set goes to failure, the reps to aim for after a session that went well, and the return
// ramp that brings a lift back after a break, with the two day counts that a break is compared
// with. All of it is pure computation over a `LiftContext`.
#pragma once

#include <optional>
#include <vector>

#include "core/training/engine_records.h"
#include "core/training/loads.h"

namespace kova::ProgressionEngine {

// A break of at least this many days brings the lift back through a return ramp.
inline constexpr int rampAfterDays = 21;
// A break of at least this many days, but shorter than a ramp break, is a short gap.
inline constexpr int shortGapDays = 10;

// The three return ramps, as fractions of the pre-break load, one per session, ending at 1.00:
// 0.90, 0.95, 1.00; 0.80, 0.90, 0.95, 1.00; and 0.70, 0.80, 0.90, 0.95, 1.00.
const std::vector<double>& threeStepRamp();
const std::vector<double>& fourStepRamp();
const std::vector<double>& fiveStepRamp();

// The ramp of a break of `daysAway` whole days: none below 21 days, the three-step ramp up to 41
// days, the four-step ramp up to 89 days and the five-step ramp from 90 days on.
std::optional<std::vector<double>> returnRamp(int daysAway);

// `count` working sets (none when `count` is 0 or less). Set i takes the i-th entry of `reps`,
// else the last entry, else the middle of the tuning's rep range, raised to at least 1; the rep
// range is the tuning's when `useTuningRange`, else `fallbackRange`, widened to hold the reps;
// every set carries `load`. Only the last set goes all out, and only when `lastAllOut`; an
// all-out set has reserve 0. The others have `fixedReserve`, or, when `reservePerSet`,
// `baseReserve` plus an extra of 2 for a compound and 1 for an isolation exercise (on the last
// of two or more sets the extra is 1, or 0 for a safe-to-fail isolation exercise), at most 4.
std::vector<SetTarget> workingSets(const LiftContext& context, std::optional<double> load,
                                   const std::vector<int>& reps, int count,
                                   ClosedRange fallbackRange, bool useTuningRange,
                                   int baseReserve, int fixedReserve, bool reservePerSet,
                                   bool lastAllOut);

// Whether today's last working set goes to failure. Only for a safe-to-fail exercise, on a day
// whose readiness is not low, with at least two working sets. With k the number of logs in
// `history` (in its order) whose phase is normal or calibration: true when k leaves 2 when
// divided by 3; false when k is below 2; otherwise true unless a set of the last two such logs
// was all out or has a reported reserve of 1 or less.
bool lastSetAllOut(const LiftContext& context, const std::vector<ExerciseLog>& history);

// The reps to aim for next time, per set: `sets` and `reps` paired in order (as many pairs as the
// shorter list has), each reps plus 2 when the set counted a reserve (`reserve`) of 3 or more and
// plus 1 otherwise, at most the upper bound of the tuning's rep range.
std::vector<int> nextReps(const LiftContext& context, const std::vector<LoggedSet>& sets,
                          const std::vector<int>& reps);

// Each entry plus 1, at most `cap`, in order.
std::vector<int> repsPlusOne(const std::vector<int>& reps, int cap);

}  // namespace kova::ProgressionEngine
