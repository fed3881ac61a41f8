/*
 * Builds the next prescription of a lift from a reference log and its history. `progress` gathers
 * the figures of the reference log into one `Terms`, then walks a fixed chain of tests and returns
 * the answer of the first branch that fits. The order of the tests is part of the rule: a large
 * reserve is settled before the top of the range is looked at, and a rough day counts only later
 * in the chain. `Terms` holds a reference to the context, so it must not outlive it.
 */
#include "core/training/double_progression.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/base/numbers.h"
#include "core/training/number_text.h"
#include "core/training/progression_engine.h"
#include "core/training/rule_terms.h"
#include "core/training/set_building.h"
#include "core/training/strength.h"

namespace kova::ProgressionEngine {
namespace {

// How far above the current total the load may climb in one session of adding load.
constexpr double stepLimitFactor = 1.1;
// An estimate within this factor of an earlier one has not moved.
constexpr double stallTolerance = 1.005;
// Reps this far above the top of the range force a step up whatever the next load allows.
constexpr int farAboveRange = 6;

bool isNormalOrCalibration(const ExerciseLog& log) {
  return log.phase.kind == SessionPhase::Case::normal ||
         log.phase.kind == SessionPhase::Case::calibration;
}

// Everything the branches read, computed once from the reference log.
struct Terms {
  Terms(const LiftContext& liftContext, const ExerciseLog& reference,
        const std::optional<std::string>& note)
      : context(liftContext), top(reference.topSets()) {
    if (top.empty()) return;
    for (const LoggedSet& set : top) topReps.push_back(set.reps);
    topWeight = top.front().weight;
    averageReserve = ProgressionEngine::averageReserve(context, top);
    estimate = bestEstimate(context, reference);
    share = bodyweightShare(context);
    // The top weight is negative when a body-weight lift is assisted: -52 kg against a share of 52
    // kg gives a total of 0, which `buildRepsFirst` must not divide by.
    currentTotal = topWeight + share;
    lower = context.tuning.repRange.lower;
    upper = context.tuning.repRange.upper;
    middle = middleReps(context.tuning);
    base = baseReserve(context.exercise);
    if (note) prefix = *note + " ";
  }

  const LiftContext& context;
  std::vector<LoggedSet> top;
  std::vector<int> topReps;
  double topWeight = 0;
  double averageReserve = 0;
  double estimate = 0;
  double share = 0;
  double currentTotal = 0;
  int lower = 0;
  int upper = 0;
  int middle = 0;
  int base = 0;
  std::string prefix;

  // The reps the estimate allows at `load`, keeping `kept` in reserve.
  int allowed(double load, int kept) const { return reserveAt(context, kept, estimate, load); }
  int clampedToRange(int reps) const { return std::min(std::max(reps, lower), upper); }
  // `baseReserve` comes on top of the exercise's own reserve: the rough-day branches pass 1, which
  // turns targets of 2, 2, 1 into 3, 3, 2.
  std::vector<SetTarget> sets(double load, const std::vector<int>& reps, int baseReserve,
                              bool lastAllOut = false) const {
    return workingSets(context, load, reps, context.sets, context.tuning.repRange, true,
                       baseReserve, 0, true, lastAllOut);
  }
};

Prescription answer(std::vector<SetTarget> sets, ProgressionAction action, std::string headline,
                    std::string reason, std::vector<std::string> evidence, bool stalled = false) {
  return Prescription{std::move(sets),     action,
                      SessionPhase::normal(), std::move(headline),
                      std::move(reason),   std::move(evidence),
                      stalled};
}

std::string kg(double amount) { return formatNumber(amount) + " kg"; }

// True when every top set of every normal or calibration log counted a reserve above 3, and when
// there is no such log.
bool alwaysEasy(const LiftContext& context, const std::vector<ExerciseLog>& logs) {
  for (const ExerciseLog& log : logs) {
    if (!isNormalOrCalibration(log)) continue;
    for (const LoggedSet& set : log.topSets()) {
      // The negated comparison makes a NaN reserve count as not easy too.
      if (!(reserve(context, set) > 3)) return false;
    }
  }
  return true;
}

// The estimate of the last of the last three normal logs is within 0.5 % of both before it.
bool stalled(const LiftContext& context, const std::vector<ExerciseLog>& logs) {
  std::vector<const ExerciseLog*> normal;
  for (const ExerciseLog& log : logs) {
    if (log.phase.kind == SessionPhase::Case::normal) normal.push_back(&log);
  }
  if (normal.size() < 3) return false;
  std::size_t n = normal.size();
  double e0 = bestEstimate(context, *normal[n - 3]);
  double e1 = bestEstimate(context, *normal[n - 2]);
  double e2 = bestEstimate(context, *normal[n - 1]);
  // The test is one-sided, so an estimate that fell counts as stalled as well. After 120 and 121
  // the limits are 120.6 and 121.605: 120.5 is stalled, 121.7 is not.
  return e2 <= stallTolerance * e0 && e2 <= stallTolerance * e1;
}

Prescription addBodyweightReps(const Terms& t) {
  // The average is truncated, not rounded: 4.5 in reserve with a base of 2 adds 2 reps. Limiting
  // it to 32 bits first keeps the sums below within int64_t.
  int64_t added = clampToInt64(t.averageReserve, INT32_MIN, INT32_MAX) - t.base;
  if (added < 2) added = 1;
  std::vector<int> reps;
  for (int r : t.topReps) {
    int64_t next = r + added;
    reps.push_back(next > t.upper ? t.upper : clampedInt(next));
  }
  return answer(t.sets(t.topWeight, reps, 0), ProgressionAction::addReps,
                "Add " + std::to_string(added) + " reps per set",
                t.prefix + "Last time you had about " + std::to_string(roundedInt(t.averageReserve)) +
                    " reps in reserve. Sets that far from failure build little, so the rep "
                    "targets go up.",
                {"proximity"});
}

Prescription bigStep(const Terms& t, const std::vector<ExerciseLog>& logs) {
  const LiftContext& context = t.context;
  double step = context.tuning.loadStep;
  double floor = t.topWeight + step;
  double capFactor = 1.1;
  // One harder normal or calibration set anywhere in `logs` keeps the cap at 10 %.
  if (alwaysEasy(context, logs)) {
    capFactor = 1.25;
    // A set without a logged reserve fails this test, so the higher floor needs 5 or more reported
    // on every top set. From 100 kg in 2.5 kg steps it rises from 102.5 kg to about 115 kg.
    bool allReportedFive = std::all_of(t.top.begin(), t.top.end(),
                                       [](const LoggedSet& set) { return set.rir && *set.rir >= 5; });
    if (allReportedFive) floor = std::max(floor, scaledLoad(context, t.topWeight, 1.15));
  }
  double weight = jumpLoad(context, t.estimate, t.topWeight,
                           static_cast<double>(t.middle) + t.base, floor, capFactor);
  int reps = t.clampedToRange(t.allowed(weight, t.base));
  return answer(t.sets(weight, {reps}, 0), ProgressionAction::jump,
                "Big step up: +" + kg(weight - t.topWeight),
                t.prefix + "Last time you had about " + std::to_string(roundedInt(t.averageReserve)) +
                    " reps in reserve at " + loadText(context, t.topWeight) +
                    ". Sets that far from failure build little, so the load jumps to bring you "
                    "within 1 to 2 reps of failure.",
                {"proximity", "rirAccuracy"});
}

// Leaves the stall flag unset, because `progress` tests for a stall only after this branch.
Prescription roughDayTopReached(const Terms& t) {
  return answer(t.sets(t.topWeight, t.topReps, 1), ProgressionAction::hold, "Match last time",
                t.prefix + "You earned a heavier load, but you marked today as a rough day. Match "
                           "last time and take the increase next session.",
                {"progression"});
}

// How many load steps the estimate carries while the reps stay in the range and the load within
// 10 % of today's, from 0 to 3.
int countSteps(const Terms& t) {
  double step = t.context.tuning.loadStep;
  double limit = t.currentTotal * stepLimitFactor + 1e-6;
  auto load = [&](int k) { return t.topWeight + k * step; };
  // The first step only has to allow the bottom of the range and is not held to the 10 % limit; a
  // second or third must still allow the top. From 100 kg in 5 kg steps, with no body-weight
  // share, 110 kg is within the limit and 115 kg is not, so the answer is at most 2.
  if (t.allowed(load(1), t.base) < t.lower) return 0;
  if (t.allowed(load(2), t.base) < t.upper || load(2) + t.share > limit) return 1;
  if (t.allowed(load(3), t.base) < t.upper || load(3) + t.share > limit) return 2;
  return 3;
}

Prescription addLoad(const Terms& t, const std::vector<ExerciseLog>& logs, int steps,
                     bool farAbove) {
  const LiftContext& context = t.context;
  double weight = t.topWeight + context.tuning.loadStep * steps;
  // Far above the range the estimate's own reps are kept, even under the lower end: 18 reps at 100
  // kg with none left and a 25 kg step give 6 reps at 125 kg for a range of 8 to 12. Otherwise
  // they are raised to the lower end.
  int r = std::min(std::max(t.allowed(weight, t.base), 1), t.upper);
  int restart = std::max(r, t.lower);
  int reps = farAbove ? r : restart;
  return answer(t.sets(weight, {reps}, 0, lastSetAllOut(context, logs)), ProgressionAction::addLoad,
                "Add " + kg(weight - t.topWeight),
                t.prefix + "Every set reached " + std::to_string(t.upper) + " reps at " +
                    loadText(context, t.topWeight) +
                    ", the top of your range. The load goes up and the reps start again from " +
                    std::to_string(restart) + ".",
                {"progression"});
}

Prescription buildRepsFirst(const Terms& t) {
  const LiftContext& context = t.context;
  double nextTotal = t.topWeight + context.tuning.loadStep + t.share;
  double most = static_cast<double>(static_cast<int64_t>(t.upper) + farAboveRange);
  double least = static_cast<double>(static_cast<int64_t>(t.upper) + 1);
  double goalValue;
  int jump;
  if (t.currentTotal == 0) {
    // From nothing, any load is an unbounded step: build as far as the rule goes.
    goalValue = most;
    jump = 100;
  } else {
    // Asks how many reps at today's load would prove enough strength for the lower end at the next
    // load, with the base reserve kept. For 6 kg, a 2 kg step, a range of 10 to 15, base 1 and a
    // divisor of 30, 1.367 * 8 / 6 means 25 reps to failure, so 24 after the reserve, which the
    // next line cuts to 21.
    double aimed = (static_cast<double>(t.lower) + t.base) / Strength::repDivisor + 1;
    double needed =
        std::ceil((aimed * nextTotal / t.currentTotal - 1) * Strength::repDivisor) - t.base;
    // `fmax` and `fmin` skip a NaN operand, so the goal stays 1 to 6 reps above the range.
    goalValue = std::fmin(std::fmax(needed, least), most);
    jump = roundedInt((nextTotal / t.currentTotal - 1) * 100);
  }
  int goal = floorInt(goalValue);
  // The goal replaces the usual top of the range here, so the targets may climb past it.
  std::vector<SetTarget> sets = workingSets(context, t.topWeight, repsPlusOne(t.topReps, goal),
                                            context.sets, ClosedRange{t.lower, goal}, false, 0, 0,
                                            true, false);
  return answer(std::move(sets), ProgressionAction::addReps,
                "Build to " + std::to_string(goal) + " reps",
                t.prefix + "The next weight up is a " + std::to_string(jump) +
                    "% jump, too much to stay in your rep range. Keep " +
                    loadText(context, t.topWeight) + " and build to " + std::to_string(goal) +
                    " reps first. If smaller steps are available, set them for this exercise.",
                {"progression"});
}

// `drop` is the new load, not the amount removed: 85 against a top weight of 100 reads "Drop 15
// kg".
Prescription dropTheLoad(const Terms& t, double drop) {
  return answer(t.sets(drop, {t.middle}, 0), ProgressionAction::reduceLoad,
                "Drop " + kg(t.topWeight - drop),
                t.prefix + "You got " + std::to_string(t.top.front().reps) + " reps at " +
                    loadText(t.context, t.topWeight) + " with nothing left, under your " +
                    std::to_string(t.lower) + " to " + std::to_string(t.upper) +
                    " range. A lighter load puts you back where reps can climb.",
                {"repRanges"});
}

Prescription roughDay(const Terms& t, bool isStalled) {
  return answer(t.sets(t.topWeight, t.topReps, 1), ProgressionAction::hold, "Match last time",
                t.prefix + "You marked today as a rough day. Match last time and leave one more "
                           "rep in reserve than usual.",
                {"failureReview"}, isStalled);
}

Prescription addARep(const Terms& t, const std::vector<ExerciseLog>& logs, bool isStalled) {
  const LiftContext& context = t.context;
  std::vector<int> reps = nextReps(context, t.top, t.topReps);
  bool several = false;
  // `topReps` is read at the same index, so `nextReps` must not return more entries than there are
  // top sets.
  for (std::size_t i = 0; i < reps.size(); ++i) {
    if (static_cast<int64_t>(reps[i]) - t.topReps[i] >= 2) several = true;
  }
  std::string reason = t.prefix +
                       "Same load as last time, one more rep where you can. When every set "
                       "reaches " +
                       std::to_string(t.upper) + ", the load goes up.";
  if (isStalled) {
    reason += " This lift has not moved in three sessions. Look at sleep and calories before "
              "changing the plan.";
  }
  return answer(t.sets(t.topWeight, reps, 0, lastSetAllOut(context, logs)), ProgressionAction::addReps,
                several ? "Add reps" : "Add a rep", std::move(reason),
                {"progression", "proximity"}, isStalled);
}

}  // namespace

Prescription progress(const LiftContext& context, const ExerciseLog& reference,
                      const std::vector<ExerciseLog>& logs, const std::optional<std::string>& note) {
  const Terms t(context, reference, note);
  // Has to come first: later code calls `front()` and dereferences `min_element`, both undefined
  // on an empty vector, and `all_of` would report the top as reached.
  if (t.top.empty()) return findWeight(context);
  bool low = context.lifter.readiness == Readiness::low;

  // Tested before readiness, so a rough day does not hold back a jump.
  if (t.averageReserve >= 4) {
    bool someBelowTop = std::any_of(t.topReps.begin(), t.topReps.end(),
                                    [&](int r) { return r < t.upper; });
    // A weight under 0.01 kg either way counts as no added load. Once every set is at the top,
    // capped reps could not rise, so the load has to.
    if (context.exercise.loadMode.isBodyweight() && std::fabs(t.topWeight) < 0.01 && someBelowTop) {
      return addBodyweightReps(t);
    }
    return bigStep(t, logs);
  }

  bool topReached = std::all_of(t.topReps.begin(), t.topReps.end(),
                                [&](int r) { return r >= t.upper; });
  if (topReached) {
    if (low) return roughDayTopReached(t);
    int steps = countSteps(t);
    int smallest = *std::min_element(t.topReps.begin(), t.topReps.end());
    bool farAbove = static_cast<int64_t>(smallest) >= static_cast<int64_t>(t.upper) + farAboveRange;
    // Without a step that fits, reps are built first, unless even the weakest set is 6 or more
    // above the range; then `std::max` forces one step.
    if (steps == 0 && !farAbove) return buildRepsFirst(t);
    return addLoad(t, logs, std::max(steps, 1), farAbove);
  }

  const LoggedSet& first = t.top.front();
  // Both conditions are needed: with a lower end of 8, 6 reps with 2 in reserve goes on to adding
  // a rep instead.
  if (first.reps < t.lower && reserve(context, first) <= 1) {
    double drop = dropLoad(context, t.estimate, t.topWeight);
    // A minimum load can leave nothing to take off; control then falls through to holding or
    // adding a rep.
    if (drop < t.topWeight - 0.01) return dropTheLoad(t, drop);
  }
  bool isStalled = stalled(context, logs);
  if (low) return roughDay(t, isStalled);
  return addARep(t, logs, isStalled);
}

}  // namespace kova::ProgressionEngine
