#include "core/training/set_building.h"

#include <cstddef>
#include <cstdint>

#include "core/training/rule_terms.h"

namespace kova::ProgressionEngine {
namespace {

// The most a computed reserve reaches.
constexpr int maximumComputedReserve = 4;

bool hardOrAllOut(const LoggedSet& set) { return set.allOut || (set.rir && *set.rir <= 1); }

}  // namespace

const std::vector<double>& threeStepRamp() {
  static const std::vector<double> ramp{0.90, 0.95, 1.00};
  return ramp;
}

const std::vector<double>& fourStepRamp() {
  static const std::vector<double> ramp{0.80, 0.90, 0.95, 1.00};
  return ramp;
}

const std::vector<double>& fiveStepRamp() {
  static const std::vector<double> ramp{0.70, 0.80, 0.90, 0.95, 1.00};
  return ramp;
}

std::optional<std::vector<double>> returnRamp(int daysAway) {
  if (daysAway < rampAfterDays) return std::nullopt;
  if (daysAway < 42) return threeStepRamp();
  if (daysAway < 90) return fourStepRamp();
  return fiveStepRamp();
}

std::vector<SetTarget> workingSets(const LiftContext& context, std::optional<double> load,
                                   const std::vector<int>& reps, int count,
                                   ClosedRange fallbackRange, bool useTuningRange,
                                   int baseReserve, int fixedReserve, bool reservePerSet,
                                   bool lastAllOut) {
  std::vector<SetTarget> sets;
  if (count <= 0) return sets;
  const ExerciseDefinition& exercise = context.exercise;
  bool compound = exercise.kind == ExerciseKind::compound;
  ClosedRange range = useTuningRange ? context.tuning.repRange : fallbackRange;
  sets.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    int r = static_cast<std::size_t>(i) < reps.size() ? reps[static_cast<std::size_t>(i)]
            : !reps.empty()                           ? reps.back()
                                                      : middleReps(context.tuning);
    if (r < 1) r = 1;
    bool last = i == count - 1;
    bool allOut = last && lastAllOut;
    int reserve;
    if (!reservePerSet || allOut) {
      reserve = allOut ? 0 : fixedReserve;
    } else {
      int extra = compound ? 2 : 1;
      if (last && count >= 2) extra = (compound || !exercise.safeToFail) ? 1 : 0;
      int64_t sum = static_cast<int64_t>(baseReserve) + extra;
      reserve = sum > maximumComputedReserve ? maximumComputedReserve : clampedInt(sum);
    }
    sets.push_back(SetTarget{load, r, widened(range, r), reserve, allOut});
  }
  return sets;
}

bool lastSetAllOut(const LiftContext& context, const std::vector<ExerciseLog>& history) {
  if (!context.exercise.safeToFail || context.lifter.readiness == Readiness::low ||
      context.sets < 2) {
    return false;
  }
  std::vector<const ExerciseLog*> kept;
  for (const ExerciseLog& log : history) {
    SessionPhase::Case kind = log.phase.kind;
    if (kind == SessionPhase::Case::normal || kind == SessionPhase::Case::calibration) {
      kept.push_back(&log);
    }
  }
  std::size_t k = kept.size();
  if (k % 3 == 2) return true;
  if (k < 2) return false;
  for (std::size_t i = k - 2; i < k; ++i) {
    for (const LoggedSet& set : kept[i]->sets) {
      if (hardOrAllOut(set)) return false;
    }
  }
  return true;
}

std::vector<int> nextReps(const LiftContext& context, const std::vector<LoggedSet>& sets,
                          const std::vector<int>& reps) {
  std::size_t pairs = sets.size() < reps.size() ? sets.size() : reps.size();
  std::vector<int> next;
  next.reserve(pairs);
  int upper = context.tuning.repRange.upper;
  for (std::size_t i = 0; i < pairs; ++i) {
    int64_t added = reserve(context, sets[i]) >= 3 ? 2 : 1;
    int64_t value = reps[i] + added;
    next.push_back(value > upper ? upper : clampedInt(value));
  }
  return next;
}

std::vector<int> repsPlusOne(const std::vector<int>& reps, int cap) {
  std::vector<int> next;
  next.reserve(reps.size());
  for (int r : reps) {
    int64_t value = static_cast<int64_t>(r) + 1;
    next.push_back(value > cap ? cap : clampedInt(value));
  }
  return next;
}

}  // namespace kova::ProgressionEngine
