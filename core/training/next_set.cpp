#include "core/training/next_set.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cmath>
#include <cstdint>

#include "core/base/date.h"
#include "core/training/rule_terms.h"

namespace kova::ProgressionEngine {
namespace {

bool isNormalPhase(const SessionPhase& phase) {
  return phase.kind == SessionPhase::Case::normal || phase.kind == SessionPhase::Case::calibration;
}

}  // namespace

SetAdjustment adjust(const std::vector<SetTarget>& remaining, const LoggedSet& set,
                     const SetTarget& target, const ExerciseDefinition& exercise,
                     const ExerciseTuning& tuning, const LifterState& lifter,
                     const SessionPhase& phase) {
  int count = remaining.size() > static_cast<std::size_t>(INT_MAX) ? INT_MAX
                                                                   : static_cast<int>(remaining.size());
  LiftContext context{exercise, tuning, lifter, std::max(count, 1)};
  return adjustNextSet(context, remaining, set, target, phase);
}

SetAdjustment adjustNextSet(const LiftContext& context, const std::vector<SetTarget>& remaining,
                            const LoggedSet& set, const SetTarget& target,
                            const SessionPhase& phase) {
  if (remaining.empty()) return SetAdjustment{};
  const ExerciseTuning& tuning = context.tuning;
  int lower = tuning.repRange.lower;
  int upper = tuning.repRange.upper;
  double counted = reserve(context, set);
  double estimate = bestEstimate(context, ExerciseLog{Date(), {set}, phase});

  bool loadChanged = target.weight && std::fabs(set.weight - *target.weight) > 0.01;
  std::vector<SetTarget> carried = remaining;
  for (SetTarget& t : carried) {
    if (loadChanged || !t.weight) t.weight = set.weight;
  }
  if (set.allOut) return SetAdjustment{std::move(carried), std::nullopt};

  if (isNormalPhase(phase) && set.reps >= target.reps &&
      counted >= static_cast<double>(target.rir) + 3) {
    const SetTarget& first = carried.front();
    double floor = set.weight + tuning.loadStep;
    double capFactor = 1.1;
    if (phase.kind == SessionPhase::Case::calibration) {
      capFactor = 1.25;
      if (set.rir && *set.rir >= 5) floor = std::max(floor, scaledLoad(context, set.weight, 1.15));
    }
    double aimed = static_cast<double>(first.reps) + first.rir;
    double weight = jumpLoad(context, estimate, set.weight, aimed, floor, capFactor);
    int p = reserveAt(context, 0, estimate, weight);
    for (SetTarget& t : carried) {
      t.weight = weight;
      if (!t.allOut) {
        int64_t reps = static_cast<int64_t>(p) - t.rir;
        if (reps < lower) reps = lower;
        if (reps > upper) reps = upper;
        t.reps = clampedInt(reps);
      }
    }
    return SetAdjustment{std::move(carried), "You had more left than planned, so the next set goes up to " +
                                                 loadText(context, weight) + "."};
  }

  if (counted <= 1 && set.reps < std::min(target.reps, lower)) {
    double drop = dropLoad(context, estimate, set.weight);
    if (drop < set.weight - 0.01) {
      int middle = middleReps(tuning);
      for (SetTarget& t : carried) {
        t.weight = drop;
        if (!t.allOut) t.reps = isNormalPhase(phase) ? middle : std::min(middle, t.reps);
      }
      return SetAdjustment{std::move(carried),
                           "That fell short of the rep range with nothing left, so the next set "
                           "drops to " +
                               loadText(context, drop) + "."};
    }
  }

  if (set.reps < target.reps) {
    for (SetTarget& t : carried) {
      if (t.allOut || !(std::fabs(*t.weight - set.weight) < 0.01)) continue;
      if (t.reps > set.reps) t.reps = set.reps;
      if (t.reps < 1) t.reps = 1;
    }
  }
  return SetAdjustment{std::move(carried), std::nullopt};
}

}  // namespace kova::ProgressionEngine
