/*
 * Turns an estimate of a lifter's strength into the reps, reserves and loads that the progression
 * rules work with. `dropLoad` and `jumpLoad` take the same path: the estimate and a number of reps
 * give a total load, the body-weight share comes off, the rest is rounded onto the load step, and
 * limits around the current weight have the last word. No state is kept between calls.
 */
#include "core/training/rule_terms.h"

#include <climits>
#include <cmath>

#include "core/base/numbers.h"
#include "core/training/strength.h"

namespace kova::ProgressionEngine {

int middleReps(const ExerciseTuning& tuning) {
  // The cast makes the whole sum 64-bit, so bounds near INT_MAX cannot overflow. A range of 5 to 8
  // gives 14, then 7.
  int64_t sum = static_cast<int64_t>(tuning.repRange.lower) + tuning.repRange.upper + 1;
  // Integer division truncates toward zero, as the rules' own arithmetic does.
  return clampedInt(sum / 2);
}

int baseReserve(const ExerciseDefinition& exercise) {
  return exercise.kind == ExerciseKind::compound ? 2 : 1;
}

double bodyweightShare(const LiftContext& context) {
  const LoadMode& mode = context.exercise.loadMode;
  return mode.isBodyweight() ? mode.fraction * context.lifter.bodyweight : 0;
}

double averageReserve(const LiftContext& context, const std::vector<LoggedSet>& sets) {
  if (sets.empty()) return 0;
  double sum = 0;
  for (const LoggedSet& set : sets) sum += reserve(context, set);
  return sum / static_cast<double>(sets.size());
}

ClosedRange widened(ClosedRange range, int reps) {
  if (reps < range.lower) range.lower = reps;
  if (reps > range.upper) range.upper = reps;
  return range;
}

double dropLoad(const LiftContext& context, double estimate, double weight) {
  const ExerciseTuning& tuning = context.tuning;
  double aimed = static_cast<double>(middleReps(tuning)) + baseReserve(context.exercise);
  // For 8 to 12 reps on a compound lift `aimed` is 10 + 2 = 12. The share comes off before
  // rounding, so the step applies to the logged load and not to the total.
  double load = Strength::roundedDown(Strength::loadFor(estimate, aimed) - bodyweightShare(context),
                                      tuning.loadStep);
  // A generous estimate still lowers the load by a step: from 60 with a step of 2.5, at most 57.5
  // remains. The minimum comes last and wins over this limit.
  if (load > weight - tuning.loadStep) load = weight - tuning.loadStep;
  return load < tuning.minimumLoad ? tuning.minimumLoad : load;
}

double jumpLoad(const LiftContext& context, double estimate, double weight, double effectiveReps,
                double floor, double capFactor) {
  double step = context.tuning.loadStep;
  double target = Strength::rounded(Strength::loadFor(estimate, effectiveReps) - bodyweightShare(context),
                                    step);
  // The floor is applied before the cap, so the cap wins when they conflict: a floor of 70 with a
  // cap of 66 gives 66.
  if (target < floor) target = floor;
  double cap = weight + step;
  double scaled = scaledLoad(context, weight, capFactor);
  if (scaled > cap) cap = scaled;
  return cap < target ? cap : target;
}

int clampedInt(int64_t value) {
  if (value < INT_MIN) return INT_MIN;
  if (value > INT_MAX) return INT_MAX;
  return static_cast<int>(value);
}

int roundedInt(double value) {
  return static_cast<int>(clampToInt64(roundHalfAway(value), INT_MIN, INT_MAX));
}

int floorInt(double value) {
  return static_cast<int>(clampToInt64(std::floor(value), INT_MIN, INT_MAX));
}

int ceilInt(double value) {
  return static_cast<int>(clampToInt64(std::ceil(value), INT_MIN, INT_MAX));
}

}  // namespace kova::ProgressionEngine
