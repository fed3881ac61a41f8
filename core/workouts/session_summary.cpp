#include "core/workouts/session_summary.h"

#include <algorithm>
#include <climits>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/numbers.h"
#include "core/model/describe.h"
#include "core/training/exercise_library.h"
#include "core/workouts/lift_history.h"
#include "core/workouts/set_logging.h"

namespace kova::Workouts {
namespace {

// A record must beat the earlier best by more than this factor, so that rounding of loads and
// body weight does not make records of equal sets.
constexpr double kRecordMargin = 1.0005;

// The index of the done set with the highest estimate (the earliest of equal ones), and the
// estimate; none without a done set.
std::optional<std::pair<std::size_t, double>> best(const SessionExercise& exercise,
                                                   const ExerciseDefinition* definition, double bodyWeight) {
  std::optional<std::pair<std::size_t, double>> found;
  for (std::size_t i = 0; i < exercise.sets.size(); ++i) {
    const SessionSet& set = exercise.sets[i];
    if (!set.isDone()) continue;
    const double estimate = estimatedMax(set.reps, definition, set.weight.value_or(0), bodyWeight).value;
    if (!found || estimate > found->second) found = {i, estimate};
  }
  return found;
}

}  // namespace

double effectiveLoad(const ExerciseDefinition* definition, double weight, double bodyWeight) {
  if (definition == nullptr) return weight;
  switch (definition->loadMode.kind) {
    case LoadMode::Case::external:
      return weight;
    case LoadMode::Case::perHand:
      return 2 * weight;
    case LoadMode::Case::bodyweight:
      return std::max(0.0, weight + definition->loadMode.fraction * bodyWeight);
  }
  return weight;
}

double volume(const WorkoutSession& session, double bodyWeight) {
  double total = 0;
  for (const SessionExercise& exercise : session.exercises) {
    const ExerciseDefinition* definition = ExerciseLibrary::definition(exercise.exerciseID);
    for (const SessionSet& set : exercise.sets) {
      if (set.isDone()) total += static_cast<double>(set.reps) * effectiveLoad(definition, set.weight.value_or(0), bodyWeight);
    }
  }
  return total;
}

MaxEstimate estimatedMax(int64_t reps, const ExerciseDefinition* definition, double weight, double bodyWeight) {
  double load = weight;
  if (definition != nullptr && definition->loadMode.isBodyweight()) load += definition->loadMode.fraction * bodyWeight;
  if (!(load > 0)) return MaxEstimate{false, 0};
  if (reps <= 0) return MaxEstimate{true, 0};
  if (reps == 1) return MaxEstimate{true, load};
  return MaxEstimate{true, load * (1 + static_cast<double>(reps) / 30)};
}

std::optional<BestSet> bestSet(const SessionExercise& exercise, double bodyWeight) {
  const auto found = best(exercise, ExerciseLibrary::definition(exercise.exerciseID), bodyWeight);
  if (!found) return std::nullopt;
  return BestSet{exercise.sets[found->first], found->second};
}

SessionSummary summary(const WorkoutSession& session, const AppData& data) {
  const double bodyWeight = data.settings.bodyweight;
  SessionSummary result;
  result.name = session.name;
  result.volume = volume(session, bodyWeight);
  result.sets = static_cast<int64_t>(session.doneSetCount());

  // One walk over the earlier sessions finds the best earlier estimate of every lift of this
  // session. The lifts are few, so they are looked up in a short list by length first; a
  // session's id is compared only when the session has something to add.
  struct Lift {
    std::string_view exerciseID;
    const ExerciseDefinition* definition = nullptr;
    std::optional<double> best;
  };
  std::vector<Lift> lifts;
  const auto liftOf = [&lifts](std::string_view id) -> Lift* {
    for (Lift& lift : lifts) {
      if (lift.exerciseID.size() == id.size() && lift.exerciseID == id) return &lift;
    }
    return nullptr;
  };
  for (const SessionExercise& exercise : session.exercises) {
    if (liftOf(exercise.exerciseID) == nullptr) {
      lifts.push_back(Lift{exercise.exerciseID, ExerciseLibrary::definition(exercise.exerciseID), std::nullopt});
    }
  }
  const auto isEarlier = [&session](const WorkoutSession& other) {
    return other.startedAt < session.startedAt && other.id != session.id;
  };
  std::vector<std::pair<Lift*, double>> found;
  for (const WorkoutSession& other : data.sessions) {
    if (!(other.startedAt < session.startedAt)) continue;
    found.clear();
    for (const SessionExercise& past : other.exercises) {
      Lift* lift = liftOf(past.exerciseID);
      if (lift == nullptr) continue;
      if (const auto theirs = best(past, lift->definition, bodyWeight)) found.emplace_back(lift, theirs->second);
    }
    if (found.empty() || !isEarlier(other)) continue;
    for (const auto& [lift, estimate] : found) lift->best = std::max(lift->best.value_or(estimate), estimate);
  }
  // The last comparable session, scanning the document from its end.
  const auto comparable = std::find_if(data.sessions.rbegin(), data.sessions.rend(), [&](const WorkoutSession& other) {
    return (session.workoutID ? other.workoutID == session.workoutID : other.name == session.name) && isEarlier(other);
  });
  if (comparable != data.sessions.rend()) {
    const double lastVolume = volume(*comparable, bodyWeight);
    if (lastVolume > 0) result.versusLast = (result.volume / lastVolume - 1) * 100;
  }

  for (const SessionExercise& exercise : session.exercises) {
    const Lift& lift = *liftOf(exercise.exerciseID);
    const auto mine = best(exercise, lift.definition, bodyWeight);
    if (!mine) continue;
    if (std::any_of(result.records.begin(), result.records.end(),
                    [&](const LiftRecord& r) { return r.exerciseID == exercise.exerciseID; })) {
      continue;
    }
    if (!lift.best || !(mine->second > *lift.best * kRecordMargin)) continue;
    const SessionSet& set = exercise.sets[mine->first];
    result.records.push_back(LiftRecord{exercise.exerciseID,
                                        lift.definition != nullptr ? sentenceName(*lift.definition) : exercise.exerciseID,
                                        set.weight.value_or(0), set.reps, setText(set.weight, set.reps, lift.definition)});
  }

  Date end = session.startedAt;
  if (session.finishedAt) {
    end = *session.finishedAt;
  } else {
    std::vector<Date> completed;
    for (const SessionExercise& exercise : session.exercises) {
      for (const SessionSet& set : exercise.sets) {
        if (set.completedAt) completed.push_back(*set.completedAt);
      }
    }
    if (std::optional<Date> last = latestDate(completed)) end = *last;
  }
  result.minutes = clampToInt64(roundHalfAway((end - session.startedAt) / 60), 1, INT64_MAX, 1);
  return result;
}

}  // namespace kova::Workouts
