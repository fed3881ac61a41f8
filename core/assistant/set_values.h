// The bounds of a logged set's weight and reps.
//
// Every set that the assistant writes into a finished or past workout is held to the same
// bounds: a weight from −300 to 1000 kg (a negative weight is assistance on a body-weight
// lift) and 1 to 200 reps, both ends included.
#pragma once

#include <cstdint>
#include <optional>

namespace kova::Changes {

// Passes when each value given lies within its bounds; an absent value passes. Refuses, the
// weight first: `formatNumber`(weight) + " kg is not a weight Kova can log.", then reps +
// " reps is not a number Kova can log." (the reps with their sign).
void checkSetValues(std::optional<double> weight, std::optional<int64_t> reps);

}  // namespace kova::Changes
