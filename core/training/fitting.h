// Fitting a planned workout into a session length.
//
// A `WorkoutPlan` gives each exercise an ideal and a minimum number of sets and a priority, but
// not how long it takes. `Planner::estimate` tells how long a list of exercises takes (set-up,
// sets, warm-ups of each body region, rest, superset rounds); `Planner::fit` cuts a workout to a
// session length or extends it: it trims sets, drops whole exercises, optionally pairs two
// isolation exercises into a superset, restores what fits again and adds extra sets when there is
// time to spare. The result says how many sets each remaining exercise gets, which exercises were
// dropped, how much each was trimmed or extended, and which compound opens each body region.
// `Planner::weeklySets` fits every workout of a program and counts the sets each muscle gets in a
// week.
//
// Every operation is a pure, deterministic function of its arguments; every trial is estimated
// from scratch.
//
// JSON: each record is an object keyed by its field names in declaration order, every key
// required on reading except "supersetGroup", which is written only when present; the two maps
// are objects keyed by exercise id.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/base/json.h"
#include "core/training/exercise.h"
#include "core/training/program.h"
#include "core/training/volume_ledger.h"

namespace kova {

// One exercise of a fitted workout.
struct FittedExercise {
  std::string exerciseID;
  int sets = 0;                       // working sets to do
  std::optional<int> supersetGroup;   // the two exercises with the same number form a superset
  bool isFirstForRegion = false;      // the first compound of its body region in the workout

  bool operator==(const FittedExercise&) const = default;

  // Keys "exerciseID", "sets", "supersetGroup" (optional), "isFirstForRegion".
  static FittedExercise fromJSON(const json::Value& v);
  void writeJSON(json::Writer& w) const;
};

// A workout fitted to a session length.
struct FittedWorkout {
  std::vector<FittedExercise> exercises;     // the exercises kept, in planned order
  int64_t estimatedSeconds = 0;              // estimated duration of the kept exercises
  std::vector<std::string> droppedExerciseIDs;  // in planned order
  std::map<std::string, int> trimmedSets;    // kept exercise id → ideal minus sets, when positive
  std::map<std::string, int> addedSets;      // exercise id → extra sets above its ideal
  int supersetPairs = 0;                     // distinct superset groups among the kept exercises

  // The estimate in whole minutes, halves away from zero (90 s → 2, 89 s → 1).
  int64_t estimatedMinutes() const;
  // The sets of all kept exercises.
  int64_t totalSets() const;

  bool operator==(const FittedWorkout&) const = default;

  // Keys "exercises", "estimatedSeconds", "droppedExerciseIDs", "trimmedSets", "addedSets",
  // "supersetPairs".
  static FittedWorkout fromJSON(const json::Value& v);
  void writeJSON(json::Writer& w) const;
};

namespace Planner {

// The workout cut or extended to `minutes` (fewer than 10 count as 10). Exercises missing from
// `library` are left out. While the estimate is over the budget the fitter makes the cheapest
// move: removing a set (score: loss weight of the priority ÷ seconds saved), dropping an
// exercise (loss weight × sets × 1.5 ÷ seconds saved) or, when `allowSupersets`, pairing two
// neighbouring isolation exercises of unrelated muscles (1.5 ÷ seconds saved). It looks first
// at moves that keep every exercise at its minimum sets and every movement family's last
// compound, then at moves down to one set, and last at any move that leaves one exercise. With
// time to spare it then adds sets, and tries the dropped exercises again at their minimum. The
// workouts and the assistant fit with `allowSupersets` false. Never fails.
FittedWorkout fit(const WorkoutPlan& workout, int minutes, bool allowSupersets,
                  const ExerciseMap& library);

// The seconds the exercises take with the sets and superset groups they carry; exercises missing
// from `library` are ignored. 120 s for none.
int64_t estimate(const std::vector<FittedExercise>& exercises, const ExerciseMap& library);

// The sets each muscle gets in a week when every workout of the program is fitted as `fit`
// does: each kept exercise adds its sets by its muscle shares.
MuscleSets weeklySets(const Program& program, int minutes, bool allowSupersets,
                      const ExerciseMap& library);

}  // namespace Planner
}  // namespace kova

// Hashes over every field in declaration order.
template <>
struct std::hash<kova::FittedExercise> {
  std::size_t operator()(const kova::FittedExercise& exercise) const noexcept;
};
template <>
struct std::hash<kova::FittedWorkout> {
  std::size_t operator()(const kova::FittedWorkout& workout) const noexcept;
};
