// The three orders of the board. All are stable: elements that compare equal keep their order.
//
// Names compare as text the same way everywhere on the board: both names in Unicode's
// canonical composition (NFC), then code point by code point, so letter case counts ("B"
// before "a") and "é" sorts the same however it was typed.
#pragma once

#include <vector>

#include "core/model/workout_session.h"
#include "core/progress/metric.h"

namespace kova::ProgressBoard {

// Larger `score` first; equal scores by `name` (lift tiles).
void sortByScore(std::vector<Metric>& metrics);

// The number a task tile is ordered by: its `headline` with every " h" removed, read whole as
// strtod reads it in the C locale (`parseDouble`); 0 when that does not read ("–", "1,200 kcal",
// " 3.5") or reads as NaN.
double headlineNumber(const Metric& metric);

// Larger `headlineNumber` first; equal numbers by `name` (task tiles).
void sortByHeadline(std::vector<Metric>& metrics);

// Earlier `startedAt` first (workout sessions).
void sortByStart(std::vector<WorkoutSession>& sessions);

}  // namespace kova::ProgressBoard
