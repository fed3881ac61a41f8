// Small builders shared by the tests of the progression rules.
//
// The default lift is the one the rules' worked examples use: a compound barbell lift that is
// neither heavy nor safe to fail, rep range 8 to 12, load step 2.5 kg, minimum load 20 kg, three
// working sets, an 80 kg lifter with no reserve bias on a day of normal readiness.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "core/base/date.h"
#include "core/training/engine_records.h"
#include "core/training/exercise.h"
#include "core/training/loads.h"

namespace kova::engine_test {

inline ExerciseDefinition barbellLift() {
  return ExerciseDefinition::make("test-press", "Test Press", Muscle::chest, {}, Equipment::barbell,
                                  MovementPattern::horizontalPress, ExerciseKind::compound, {8, 12},
                                  LoadMode::external(), 1, false, false, false, false, "",
                                  {"Brace.", "Press."}, false);
}

// An isolation dumbbell lift, weights per hand, rep range 10 to 15.
inline ExerciseDefinition dumbbellIsolation() {
  ExerciseDefinition lift = barbellLift();
  lift.equipment = Equipment::dumbbell;
  lift.pattern = MovementPattern::lateralRaise;
  lift.kind = ExerciseKind::isolation;
  lift.repRange = {10, 15};
  lift.loadMode = LoadMode::perHand();
  return lift;
}

inline ExerciseTuning tuning(ClosedRange range = {8, 12}, double step = 2.5, double minimum = 20,
                             std::optional<double> starting = std::nullopt) {
  return ExerciseTuning{range, step, minimum, starting};
}

inline LifterState lifter(Readiness readiness = Readiness::normal, double bias = 0,
                          double bodyweight = 80) {
  return LifterState{bodyweight, bias, readiness};
}

inline LiftContext context(ExerciseDefinition exercise = barbellLift(),
                           ExerciseTuning t = tuning(), int sets = 3,
                           LifterState who = lifter()) {
  return LiftContext{std::move(exercise), std::move(t), who, sets};
}

inline LoggedSet set(double weight, int reps, std::optional<int> rir = std::nullopt,
                     bool allOut = false) {
  return LoggedSet{weight, reps, rir, allOut};
}

// `count` copies of one set.
inline std::vector<LoggedSet> sets(int count, LoggedSet one) {
  return std::vector<LoggedSet>(static_cast<std::size_t>(count), one);
}

// Noon UTC on day `day` after the reference moment.
inline Date day(int day) { return Date(day * 86400.0 + 43200.0); }

inline ExerciseLog log(std::vector<LoggedSet> sets, SessionPhase phase = SessionPhase::normal(),
                       Date date = day(0)) {
  return ExerciseLog{date, std::move(sets), phase};
}

inline std::vector<int> repsOf(const std::vector<SetTarget>& targets) {
  std::vector<int> reps;
  for (const SetTarget& t : targets) reps.push_back(t.reps);
  return reps;
}

inline std::vector<int> reservesOf(const std::vector<SetTarget>& targets) {
  std::vector<int> reserves;
  for (const SetTarget& t : targets) reserves.push_back(t.rir);
  return reserves;
}

inline std::vector<std::optional<double>> weightsOf(const std::vector<SetTarget>& targets) {
  std::vector<std::optional<double>> weights;
  for (const SetTarget& t : targets) weights.push_back(t.weight);
  return weights;
}

}  // namespace kova::engine_test
