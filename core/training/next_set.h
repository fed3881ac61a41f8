// Changing a lift's remaining sets while the workout is under way.
//
// Each logged set tells the engine something about today. The adjustment compares the set just
// logged with its target and rewrites the targets of the sets still to do: a changed load is
// carried over to them, a set with far more left than planned raises the load, a set below the
// rep range with nothing left drops it, and a set short of its target reps lowers the reps of
// the remaining sets at the same load. Raising or dropping the load comes with one sentence for
// the lifter.
#pragma once

#include <vector>

#include "core/training/engine_records.h"
#include "core/training/exercise.h"
#include "core/training/loads.h"

namespace kova::ProgressionEngine {

// `adjustNextSet` on the context of the exercise, tuning and lifter with as many working sets as
// there are remaining targets (at least 1).
SetAdjustment adjust(const std::vector<SetTarget>& remaining, const LoggedSet& set,
                     const SetTarget& target, const ExerciseDefinition& exercise,
                     const ExerciseTuning& tuning, const LifterState& lifter,
                     const SessionPhase& phase);

// The new targets of the `remaining` sets (as many, in the same order) after `set` was logged
// against `target`, with a note when the load goes up or down. The set's weight replaces the
// targets' when it differs from its target's weight by more than 0.01 kg, and fills targets
// without a weight. After an all-out set nothing more changes. In a normal or calibration phase,
// a set that reached its target reps with a reserve of at least the target's `rir` + 3 raises the
// load of every remaining set to what the set's estimate allows (at most 10 % up, 25 % in
// calibration, and at least one load step). A set with a reserve of 1 or less below both its
// target reps and the range drops the load to what the estimate allows for the middle of the
// range, when that is lower. Otherwise a set short of its target reps lowers the reps of the
// remaining targets at its weight to its own. All-out targets keep their reps.
SetAdjustment adjustNextSet(const LiftContext& context, const std::vector<SetTarget>& remaining,
                            const LoggedSet& set, const SetTarget& target,
                            const SessionPhase& phase);

}  // namespace kova::ProgressionEngine
