/*
 * Edits the sets of a workout session in place and formats a set as text. Logging does the most:
 * it checks the indices and the weight, stamps the set, hands the open sets after it to the
 * progression engine as targets, and writes back the ones that differ. Reopening a set clears the
 * stamp alone, so targets rewritten when it was logged stay rewritten.
 */
#include "core/workouts/set_logging.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <vector>

#include "core/base/uuid.h"
#include "core/model/describe.h"
#include "core/training/exercise_library.h"
#include "core/training/next_set.h"
#include "core/workouts/lift_history.h"

namespace kova::Workouts {
namespace {

// Clamps instead of wrapping: with a 32-bit int, 3000000000 reps become 2147483647, not a negative
// count.
int repsOf(int64_t reps) { return static_cast<int>(std::clamp<int64_t>(reps, INT_MIN, INT_MAX)); }

bool inRange(int64_t index, std::size_t size) { return index >= 0 && index < static_cast<int64_t>(size); }

}  // namespace

bool logSet(int64_t exerciseIndex, int64_t setIndex, WorkoutSession& session, const AppData& data, Date now) {
  if (!inRange(exerciseIndex, session.exercises.size())) return false;
  SessionExercise& exercise = session.exercises[static_cast<std::size_t>(exerciseIndex)];
  if (!inRange(setIndex, exercise.sets.size())) return false;
  const auto at = static_cast<std::size_t>(setIndex);
  // Checked before the stamp, so a false result leaves the session as it was.
  if (!exercise.sets[at].weight) return false;
  exercise.sets[at].completedAt = now;

  const ExerciseDefinition* definition = ExerciseLibrary::definition(exercise.exerciseID);
  if (definition == nullptr) return true;
  const SessionSet& done = exercise.sets[at];
  const std::optional<LoggedSet> logged = loggedSet(done);
  if (!logged) return true;

  // Holds indexes into `sets`, so that `later[k]`, `current[k]` and `targets[k]` speak of the same
  // set. Logging set 0 with set 1 done and set 2 open gives {2}, and `current[0]` describes set 2.
  std::vector<std::size_t> later;
  for (std::size_t i = at + 1; i < exercise.sets.size(); ++i) {
    if (!exercise.sets[i].isDone()) later.push_back(i);
  }
  if (later.empty()) return true;

  const ExerciseTuning tuning = data.tuning(*definition);
  std::vector<SetTarget> current;
  current.reserve(later.size());
  for (std::size_t i : later) {
    const SessionSet& set = exercise.sets[i];
    if (set.target) {
      current.push_back(SetTarget{set.weight, repsOf(set.reps), set.target->repRange, set.target->rir,
                                  set.target->allOut});
    } else {
      current.push_back(SetTarget{set.weight, repsOf(set.reps), tuning.repRange, 2, false});
    }
  }
  const SetTarget reference = done.target ? *done.target : SetTarget{done.weight, repsOf(done.reps), tuning.repRange, 2, false};
  const LiftContext context{*definition, tuning, LifterState{data.settings.bodyweight, 0.0, Readiness::normal},
                            static_cast<int>(later.size())};
  const SetAdjustment adjustment =
      ProgressionEngine::adjustNextSet(context, current, *logged, reference, exercise.phase);

  // Fewer targets than open sets leave the last ones alone; extra targets are ignored.
  const std::size_t count = std::min(later.size(), adjustment.targets.size());
  for (std::size_t k = 0; k < count; ++k) {
    const SetTarget& returned = adjustment.targets[k];
    // Skipping equal targets keeps a set without a stored target from gaining one.
    if (returned == current[k]) continue;
    SessionSet& set = exercise.sets[later[k]];
    set.weight = returned.weight;
    set.reps = returned.reps;
    set.target = returned;
  }
  return true;
}

void unlogSet(int64_t exerciseIndex, int64_t setIndex, WorkoutSession& session) {
  if (!inRange(exerciseIndex, session.exercises.size())) return;
  SessionExercise& exercise = session.exercises[static_cast<std::size_t>(exerciseIndex)];
  if (!inRange(setIndex, exercise.sets.size())) return;
  exercise.sets[static_cast<std::size_t>(setIndex)].completedAt.reset();
}

void addSet(int64_t exerciseIndex, WorkoutSession& session) {
  if (!inRange(exerciseIndex, session.exercises.size())) return;
  SessionExercise& exercise = session.exercises[static_cast<std::size_t>(exerciseIndex)];
  const ExerciseDefinition* definition = ExerciseLibrary::definition(exercise.exerciseID);
  const bool bodyweight = definition != nullptr && definition->loadMode.isBodyweight();
  SessionSet added{newUUID(), std::nullopt, 8, std::nullopt, std::nullopt};
  if (!exercise.sets.empty()) {
    // Not to be used after the `push_back`, which may move the sets in memory. The stamp is not
    // copied, so a done set yields an open one.
    const SessionSet& last = exercise.sets.back();
    added.reps = last.reps;
    added.target = last.target;
    added.weight = last.weight;
  }
  // Runs after the copy, so it also covers a last set without weight; `logSet` would refuse the
  // new set otherwise.
  if (!added.weight && bodyweight) added.weight = 0.0;
  exercise.sets.push_back(std::move(added));
}

std::string loadText(std::optional<double> weight, const ExerciseDefinition* definition) {
  std::string text = Describe::load(weight, definition);
  // Tests the text, not the number, so rounding is left to `Describe::load`.
  if (text != "BW" && text != "–") text += " kg";
  return text;
}

std::string setText(std::optional<double> weight, int64_t reps, const ExerciseDefinition* definition) {
  return loadText(weight, definition) + " × " + std::to_string(reps);
}

}  // namespace kova::Workouts
