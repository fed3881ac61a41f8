// The rule of an ordinary session: double progression steered by effort.
//
// At a fixed load the reps climb set by set until every top set reaches the top of the rep
// range; then the load goes up and the reps start again lower in the range. The reserve the
// lifter logged steers it: a session far too easy jumps the load (or, for a body-weight lift
// without added load, the reps), a session below the range with nothing left drops the load, a
// next load too big for the range builds reps first, and a day marked rough holds the numbers.
// A lift whose estimated strength has not moved over its last three normal sessions is flagged
// as stalled.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/training/engine_records.h"
#include "core/training/loads.h"

namespace kova::ProgressionEngine {

// The prescription of an ordinary session, from the reference log, the lift's logs (oldest
// first, each with sets) and an optional note that starts the reason, followed by one blank.
// Without top sets in the reference log, `findWeight`.
//
// When the current total (the top weight plus the body-weight share) is exactly 0, a next load
// has no finite ratio to it: building reps first then aims for the top of the range + 6 reps and
// calls the next weight a 100% jump.
Prescription progress(const LiftContext& context, const ExerciseLog& reference,
                      const std::vector<ExerciseLog>& logs, const std::optional<std::string>& note);

}  // namespace kova::ProgressionEngine
