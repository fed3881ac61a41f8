#include "core/training/progression_engine.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "core/training/double_progression.h"
#include "core/training/returning.h"
#include "core/training/rule_terms.h"
#include "core/training/set_building.h"
#include "core/training/strength.h"

namespace kova::ProgressionEngine {
namespace {

// Days away from a lift, its muscle trained meanwhile, after which it eases back in.
constexpr int easeBackDays = 28;

// A NaN date sorts as the reference moment, so the order stays a strict weak order.
double sortKey(const ExerciseLog& log) {
  return std::isnan(log.date.sinceReference) ? 0 : log.date.sinceReference;
}

// The history's entries that have sets, oldest first; logs of the same moment keep their order.
std::vector<ExerciseLog> logsOf(const std::vector<ExerciseLog>& history) {
  std::vector<ExerciseLog> logs;
  for (const ExerciseLog& log : history) {
    if (!log.sets.empty()) logs.push_back(log);
  }
  std::stable_sort(logs.begin(), logs.end(), [](const ExerciseLog& a, const ExerciseLog& b) {
    return sortKey(a) < sortKey(b);
  });
  return logs;
}

// The newest log that is not a deload; the newest log when all are.
const ExerciseLog& referenceOf(const std::vector<ExerciseLog>& logs) {
  for (auto it = logs.rbegin(); it != logs.rend(); ++it) {
    if (it->phase.kind != SessionPhase::Case::deload) return *it;
  }
  return logs.back();
}

// The ramp a running ramp of `of` steps is on.
const std::vector<double>& rampOfLength(int of) {
  if (of <= 3) return threeStepRamp();
  if (of == 4) return fourStepRamp();
  return fiveStepRamp();
}

// The context's sets at `weight`, with the reps list and the usual reserves plus `extra`.
std::vector<SetTarget> usualSets(const LiftContext& context, std::optional<double> weight,
                                 const std::vector<int>& reps, int extra) {
  return workingSets(context, weight, reps, context.sets, context.tuning.repRange, true, extra, 0,
                     true, false);
}

Prescription answer(std::vector<SetTarget> sets, ProgressionAction action, SessionPhase phase,
                    std::string headline, std::string reason, std::vector<std::string> evidence) {
  return Prescription{std::move(sets),     action, phase, std::move(headline),
                      std::move(reason), std::move(evidence), false};
}

}  // namespace

Prescription prescribe(const ExerciseDefinition& exercise, const ExerciseTuning& tuning,
                       const std::vector<ExerciseLog>& history, int sets,
                       const LifterState& lifter, SessionIntent intent,
                       std::optional<int> daysSinceMuscle, Date now, const Calendar& calendar) {
  LiftContext context{exercise, tuning, lifter, sets < 1 ? 1 : sets};
  std::vector<ExerciseLog> logs = logsOf(history);
  if (logs.empty()) return findWeight(context);
  const ExerciseLog& last = logs.back();
  const ExerciseLog& reference = referenceOf(logs);

  long long between = calendar.daysBetween(calendar.startOfDay(last.date), calendar.startOfDay(now));
  int daysAway = between < 0 ? 0 : between > INT_MAX ? INT_MAX : static_cast<int>(between);
  int gap = daysSinceMuscle && *daysSinceMuscle < daysAway ? *daysSinceMuscle : daysAway;

  if (intent == SessionIntent::deload) return deloadConsensus(context, reference);

  if (std::optional<std::vector<double>> ramp = returnRamp(gap)) {
    ReturnBase base = returnBase(context, logs, last);
    return returning(context, 0, *ramp, base.weight, base.reps, gap, false);
  }

  std::optional<std::string> note;
  if (last.phase.isReturning()) {
    const SessionPhase& phase = last.phase;
    RampStep next = rampStep(context, last, phase.stage, phase.of, phase.baseReps);
    if (!next.over) {
      return returning(context, next.step, rampOfLength(phase.of), phase.baseWeight,
                       phase.baseReps, 0, true);
    }
    if (next.step == 0) {
      note = "The ramp felt harder than planned, so the plan continues from what you did last "
             "time.";
    }
  }

  if (intent == SessionIntent::maintenance) return maintenance(context, reference);
  if (gap >= shortGapDays) return shortGap(context, reference, gap);
  if (daysAway >= easeBackDays) return easeBack(context, reference, daysAway);
  return progress(context, reference, logs, note);
}

Prescription findWeight(const LiftContext& context) {
  const ExerciseTuning& tuning = context.tuning;
  int reps = std::max(middleReps(tuning), 1);
  int kept = context.exercise.kind == ExerciseKind::compound ? 3 : 2;
  std::optional<double> weight;
  if (tuning.startingWeight) {
    weight = std::max(Strength::rounded(*tuning.startingWeight, tuning.loadStep), tuning.minimumLoad);
  }
  std::vector<SetTarget> sets =
      workingSets(context, weight, {reps}, context.sets, tuning.repRange, true, 0, kept, false, false);
  std::string headline, reason;
  if (!weight) {
    headline = "Find your weight";
    reason = "No history for this lift yet. Pick a load you could lift about " +
             std::to_string(static_cast<long long>(reps) + kept) + " times, do " +
             std::to_string(reps) +
             ", and log how many more you had. The next session is built from that.";
  } else {
    std::string load = loadText(context, *weight);
    headline = "Start at " + load;
    reason = "No history for this lift yet. Start at " + load + " for " + std::to_string(reps) +
             " reps and log honestly how many more you had. The next session is built from that.";
  }
  return answer(std::move(sets), ProgressionAction::findWeight, SessionPhase::calibration(),
                std::move(headline), std::move(reason), {"rirScale"});
}

Prescription deloadConsensus(const LiftContext& context, const ExerciseLog& reference) {
  std::vector<LoggedSet> top = reference.topSets();
  if (top.empty()) return findWeight(context);
  double weight = scaledLoad(context, top.front().weight, 0.9);
  int count = std::max(clampedInt((static_cast<int64_t>(context.sets) + 1) / 2), 1);
  int reps = std::max(std::min(top.front().reps, context.tuning.repRange.upper), 1);
  std::vector<SetTarget> sets = workingSets(context, weight, {reps}, count,
                                            context.tuning.repRange, true, 0, 4, false, false);
  return answer(std::move(sets), ProgressionAction::deload, SessionPhase::deload(), "Lighter today",
                "Several lifts have stalled together, so today is lighter: half the sets, a "
                "slightly lower load, and well short of failure. Next session picks up from your "
                "last full effort.",
                {"deloadConsensus", "deload"});
}

Prescription maintenance(const LiftContext& context, const ExerciseLog& reference) {
  std::vector<LoggedSet> top = reference.topSets();
  if (top.empty()) return findWeight(context);
  return answer(usualSets(context, top.front().weight, {top.front().reps}, 0),
                ProgressionAction::maintain, SessionPhase::maintenance(), "Hold your numbers",
                "Maintenance: your usual load with about a third of the sets. Keeping the load "
                "heavy is what holds muscle while volume is down.",
                {"maintenance"});
}

Prescription shortGap(const LiftContext& context, const ExerciseLog& reference, int days) {
  std::vector<LoggedSet> top = reference.topSets();
  if (top.empty()) return findWeight(context);
  std::vector<int> reps;
  for (const LoggedSet& set : top) reps.push_back(set.reps);
  return answer(usualSets(context, top.front().weight, reps, 0), ProgressionAction::hold,
                SessionPhase::normal(), "Match last time",
                std::to_string(days) +
                    " days since you trained this. A gap that short does not cost strength, so "
                    "match last time today and push on next session.",
                {"detraining"});
}

Prescription easeBack(const LiftContext& context, const ExerciseLog& reference, int days) {
  std::vector<LoggedSet> top = reference.topSets();
  if (top.empty()) return findWeight(context);
  const ClosedRange& range = context.tuning.repRange;
  double weight = scaledLoad(context, top.front().weight, 0.95);
  int reps = std::max(std::min(std::max(top.front().reps, range.lower), range.upper), 1);
  return answer(usualSets(context, weight, {reps}, 1), ProgressionAction::hold,
                SessionPhase::normal(), "Ease back in",
                "You have kept training this muscle but have not done this lift in " +
                    std::to_string(days) + " days. Start slightly lighter while the movement "
                                           "comes back.",
                {});
}

}  // namespace kova::ProgressionEngine
