/*
 * Turns a working weight into lighter sets by picking a fixed ramp, then rounding, raising and
 * filtering its entries one by one. The ramps run from light to heavy, so comparing with the last
 * kept set is enough to catch repeats.
 */
#include "core/training/warmups.h"

#include "core/training/strength.h"

namespace kova::ProgressionEngine {
namespace {

struct RampEntry {
  double fraction;
  int reps;
};

constexpr RampEntry heavyRamp[] = {{0.50, 8}, {0.70, 4}, {0.85, 2}};
constexpr RampEntry lightRamp[] = {{0.50, 8}, {0.75, 4}};
constexpr RampEntry singleSet[] = {{0.65, 5}};

// Working reps below this call for the three-set ramp.
constexpr int lowRepsBelow = 9;

}  // namespace

std::vector<WarmupSet> warmups(const ExerciseDefinition& exercise, const ExerciseTuning& tuning,
                               std::optional<double> weight, int reps, bool full) {
  std::vector<WarmupSet> sets;
  // The missing weight must be tested first, since the last condition dereferences it.
  if (!weight || exercise.kind == ExerciseKind::isolation || exercise.loadMode.isBodyweight() ||
      !(*weight > tuning.minimumLoad)) {
    return sets;
  }
  auto build = [&](const auto& ramp) {
    for (const RampEntry& entry : ramp) {
      double w = Strength::rounded(entry.fraction * *weight, tuning.loadStep);
      // Raising comes before the filter, so entries lifted to the same minimum collapse into the
      // first, which keeps its higher reps.
      if (w < tuning.minimumLoad) w = tuning.minimumLoad;
      if (w < *weight && (sets.empty() || w != sets.back().weight)) {
        sets.push_back(WarmupSet{w, entry.reps});
      }
    }
  };
  if (!full) {
    build(singleSet);
  } else if (reps < lowRepsBelow || exercise.isHeavy) {
    build(heavyRamp);
  } else {
    build(lightRamp);
  }
  return sets;
}

}  // namespace kova::ProgressionEngine
