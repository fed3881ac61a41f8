/*
 * Brings a lift back to its old load after a break, one session at a time. `returnBase` finds the
 * weight and reps to return to, `returning` turns one step of the ramp into sets and texts, and
 * `rampStep` reads the logged result to decide what comes next. No state is kept between calls:
 * `returning` writes step, ramp length and base into the prescription's phase, and a log carrying
 * that phase supplies them to the other two.
 */
#include "core/training/returning.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/training/rule_terms.h"
#include "core/training/set_building.h"

namespace kova::ProgressionEngine {
namespace {

// A fraction this close to 1 is the full load.
constexpr double fullLoad = 0.999;
// A step this light or lighter drops one set.
constexpr double lightStep = 0.901;

}  // namespace

// The list holds pointers into `logs`, so no log is copied and `logs` must outlive the call.
ReturnBase returnBase(const LiftContext& context, const std::vector<ExerciseLog>& logs,
                      const ExerciseLog& last) {
  // The stored reps are not brought into the range again, so a change of the tuning during a ramp
  // leaves its goal alone.
  if (last.phase.isReturning()) return ReturnBase{last.phase.baseReps, last.phase.baseWeight};
  std::vector<const ExerciseLog*> kept;
  for (const ExerciseLog& log : logs) {
    if (log.phase.kind != SessionPhase::Case::deload) kept.push_back(&log);
  }
  // The size check matters: with fewer than three entries, `end() - 3` would lie before the
  // beginning.
  if (kept.size() > 3) kept.erase(kept.begin(), kept.end() - 3);
  const ExerciseLog* best = nullptr;
  double bestValue = 0;
  for (const ExerciseLog* log : kept) {
    double value = bestEstimate(context, *log);
    // The first log is taken whatever its estimate. After that only a strictly higher value wins,
    // which leaves a tie with the earlier log.
    if (best == nullptr || value > bestValue) {
      best = log;
      bestValue = value;
    }
  }
  if (best == nullptr) best = &last;
  std::vector<LoggedSet> top = best->topSets();
  LoggedSet first = !top.empty() ? top.front() : LoggedSet{};
  int reps = first.reps;
  if (reps < context.tuning.repRange.lower) reps = context.tuning.repRange.lower;
  if (reps > context.tuning.repRange.upper) reps = context.tuning.repRange.upper;
  return ReturnBase{reps, first.weight};
}

Prescription returning(const LiftContext& context, int step, const std::vector<double>& ramp,
                       double baseWeight, int baseReps, int daysAway, bool continuing) {
  static const std::vector<double> fullOnly{1.0};
  // An empty ramp is treated as a single full step, so `n` is at least 1 and the index below is
  // valid.
  const std::vector<double>& steps = ramp.empty() ? fullOnly : ramp;
  int n = clampedInt(static_cast<int64_t>(steps.size()));
  int s = step < 0 ? 0 : step > n - 1 ? n - 1 : step;
  double f = steps[static_cast<std::size_t>(s)];
  bool full = f >= fullLoad;

  double share = bodyweightShare(context);
  // The fraction applies to the whole load moved, including the lifter's share. With 20 kg added,
  // a share of 80 and 0.9 this is 100 × 0.9 − 80 = 10 kg.
  double exact = (baseWeight + share) * f - share;
  double weight = baseWeight;
  int reps = baseReps;
  if (!full) {
    weight = scaledLoad(context, baseWeight, f);
    // With a base and minimum of 40 kg and a step of 2.5, 0.9 asks for 36 but the weight stays at
    // 40. That is above 36 + 1.25, so 8 reps become 7.2, rounded down to 7.
    if (weight > exact + context.tuning.loadStep / 2) {
      reps = floorInt(static_cast<double>(baseReps) * f);
      if (reps < 1) reps = 1;
    }
  }

  // One set fewer on a light step, but never fewer than two (one for a single set).
  int count = context.sets;
  if (f <= lightStep && count > 2) --count;
  std::vector<SetTarget> sets = workingSets(context, weight, {reps}, count, context.tuning.repRange,
                                            true, full ? 0 : 1, 0, true, false);

  // Rounding matters because 100 × `f` may land just below a whole number.
  int percent = roundedInt(100 * f);
  std::string headline, reason;
  if (full) {
    headline = "Back to full load";
    reason = "Last step of the ramp: your pre-break load and reps. After this, normal progression "
             "resumes.";
  } else if (continuing) {
    std::string position = "Step " + std::to_string(s + 1) + " of " + std::to_string(n);
    headline = position + " back up";
    reason = position + " back to " + loadText(context, baseWeight) +
             ". If this feels easy, log the reps you had left and the ramp skips ahead.";
  } else {
    int more = n - s - 1;
    headline = "Restart at " + std::to_string(percent) + "%";
    reason = std::to_string(daysAway) +
             " days since you trained this. Strength comes back much faster than it was built, so "
             "you restart at " +
             std::to_string(percent) + "% and are back at " + loadText(context, baseWeight) +
             " in " + std::to_string(more) + " more " + (more == 1 ? "session" : "sessions") + ".";
  }
  return Prescription{std::move(sets),
                      ProgressionAction::returning,
                      SessionPhase::returning(s, n, baseWeight, baseReps),
                      std::move(headline),
                      std::move(reason),
                      {"retraining", "periodic", "detraining"},
                      false};
}

// The order of the checks decides: a finished ramp first, then a failed session, then an easy one.
RampStep rampStep(const LiftContext& context, const ExerciseLog& last, int stage, int of,
                  int baseReps) {
  // Computed in 64 bits, so the largest `stage` cannot overflow.
  int64_t next = static_cast<int64_t>(stage) + 1;
  if (next >= of) return RampStep{1, true};
  std::vector<LoggedSet> top = last.topSets();
  if (top.empty()) return RampStep{clampedInt(next), false};
  double average = averageReserve(context, top);
  // Against a base of 8, 7 reps pass and 6 with a reserve of 1 fail. Only the first top set is
  // judged, before later sets add fatigue.
  if (top.front().reps < static_cast<int64_t>(baseReps) - 1 && reserve(context, top.front()) <= 1) {
    return RampStep{0, true};
  }
  if (average < 0.5) return RampStep{0, true};
  double skipAt = context.exercise.kind == ExerciseKind::compound ? 5 : 4;
  // From stage 0 of 3 an easy session goes to step 2, the full load. From stage 1 there is no step
  // between, so it moves up normally.
  if (average >= skipAt && next + 1 < of) return RampStep{clampedInt(next + 1), false};
  return RampStep{clampedInt(next), false};
}

}  // namespace kova::ProgressionEngine
