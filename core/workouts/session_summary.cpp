#include "core/workouts/session_summary.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <string_view>
#include <unordered_map>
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

namespace {

// `volume`, with each exercise's definition from `definitionOf`.
template <class DefinitionOf>
double volumeWith(const WorkoutSession& session, double bodyWeight, DefinitionOf definitionOf) {
  double total = 0;
  for (const SessionExercise& exercise : session.exercises) {
    const ExerciseDefinition* definition = definitionOf(exercise);
    for (const SessionSet& set : exercise.sets) {
      if (set.isDone()) total += static_cast<double>(set.reps) * effectiveLoad(definition, set.weight.value_or(0), bodyWeight);
    }
  }
  return total;
}

}  // namespace

double volume(const WorkoutSession& session, double bodyWeight) {
  return volumeWith(session, bodyWeight,
                    [](const SessionExercise& exercise) { return ExerciseLibrary::definition(exercise.exerciseID); });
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

std::optional<BestSetAt> bestSetAt(const SessionExercise& exercise, const ExerciseDefinition* definition,
                                   double bodyWeight) {
  const auto found = best(exercise, definition, bodyWeight);
  if (!found) return std::nullopt;
  return BestSetAt{found->first, found->second};
}

namespace {

// A lift of the session being summed up, with the best estimate of the earlier sessions.
struct Lift {
  std::string_view exerciseID;
  const ExerciseDefinition* definition = nullptr;
  std::optional<double> best;
};

// The session's lifts, each once, in the order they first appear. The lifts are few, so they
// are found in a short list by length first.
struct Lifts {
  std::vector<Lift> list;

  explicit Lifts(const WorkoutSession& session) {
    for (const SessionExercise& exercise : session.exercises) {
      if (find(exercise.exerciseID) == nullptr) {
        list.push_back(Lift{exercise.exerciseID, ExerciseLibrary::definition(exercise.exerciseID), std::nullopt});
      }
    }
  }
  Lift* find(std::string_view id) {
    for (Lift& lift : list) {
      if (lift.exerciseID.size() == id.size() && lift.exerciseID == id) return &lift;
    }
    return nullptr;
  }
};

// Whether the last comparable session of `session` may be `other`: the same `workoutID`, or
// without one the same `name`.
bool comparableTo(const WorkoutSession& session, const WorkoutSession& other) {
  return session.workoutID ? other.workoutID == session.workoutID : other.name == session.name;
}

// The summary once the lifts carry the earlier bests and the last comparable session is known.
// `lastVolume` is the volume of the last comparable session, none without one; with `bests`,
// the best estimate of each exercise that has a done set is added to it, in exercise order.
SessionSummary assembled(const WorkoutSession& session, Lifts& lifts, std::optional<double> lastVolume,
                         double bodyWeight, std::vector<std::pair<std::string_view, double>>* bests = nullptr) {
  SessionSummary result;
  result.name = session.name;
  result.volume = volumeWith(session, bodyWeight,
                             [&](const SessionExercise& exercise) { return lifts.find(exercise.exerciseID)->definition; });
  result.sets = static_cast<int64_t>(session.doneSetCount());
  if (lastVolume && *lastVolume > 0) result.versusLast = (result.volume / *lastVolume - 1) * 100;

  for (const SessionExercise& exercise : session.exercises) {
    const Lift& lift = *lifts.find(exercise.exerciseID);
    const auto mine = best(exercise, lift.definition, bodyWeight);
    if (!mine) continue;
    if (bests != nullptr) bests->emplace_back(exercise.exerciseID, mine->second);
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

}  // namespace

SessionSummary summary(const WorkoutSession& session, const AppData& data) {
  const double bodyWeight = data.settings.bodyweight;
  // One walk over the earlier sessions finds the best earlier estimate of every lift of this
  // session; a session's id is compared only when the session has something to add.
  Lifts lifts(session);
  const auto isEarlier = [&session](const WorkoutSession& other) {
    return other.startedAt < session.startedAt && other.id != session.id;
  };
  std::vector<std::pair<Lift*, double>> found;
  for (const WorkoutSession& other : data.sessions) {
    if (!(other.startedAt < session.startedAt)) continue;
    found.clear();
    for (const SessionExercise& past : other.exercises) {
      Lift* lift = lifts.find(past.exerciseID);
      if (lift == nullptr) continue;
      if (const auto theirs = best(past, lift->definition, bodyWeight)) found.emplace_back(lift, theirs->second);
    }
    if (found.empty() || !isEarlier(other)) continue;
    for (const auto& [lift, estimate] : found) lift->best = std::max(lift->best.value_or(estimate), estimate);
  }
  // The last comparable session, scanning the document from its end.
  const auto comparable = std::find_if(data.sessions.rbegin(), data.sessions.rend(), [&](const WorkoutSession& other) {
    return comparableTo(session, other) && isEarlier(other);
  });
  return assembled(session, lifts,
                   comparable != data.sessions.rend() ? std::optional<double>(volume(*comparable, bodyWeight)) : std::nullopt,
                   bodyWeight);
}

std::vector<SessionSummary> summaries(const AppData& data) {
  const std::vector<WorkoutSession>& sessions = data.sessions;
  const double bodyWeight = data.settings.bodyweight;
  std::vector<SessionSummary> result(sessions.size());

  // A session shares its id with another one only in a damaged document; `summary` leaves every
  // session of its id out of its comparison, so such sessions are summed up one by one, as are
  // all of them when a start is not a number and the starts have no order.
  std::unordered_map<std::string_view, int> idCount(sessions.size());
  bool ordered = true;
  for (const WorkoutSession& session : sessions) {
    ++idCount[session.id];
    if (std::isnan(session.startedAt.sinceReference)) ordered = false;
  }
  if (!ordered) {
    for (std::size_t i = 0; i < sessions.size(); ++i) result[i] = summary(sessions[i], data);
    return result;
  }

  std::vector<std::size_t> byStart(sessions.size());
  for (std::size_t i = 0; i < byStart.size(); ++i) byStart[i] = i;
  std::stable_sort(byStart.begin(), byStart.end(), [&](std::size_t a, std::size_t b) {
    return sessions[a].startedAt < sessions[b].startedAt;
  });

  // What the sessions that started before the current start hold: each lift's best estimate,
  // and the stored position of the latest stored session of each workout id and of each name.
  // The volume of a session summed up before is read from its summary.
  std::unordered_map<std::string_view, double> bestOf;
  std::map<std::string_view, std::size_t> lastOfWorkout;
  std::map<std::string_view, std::size_t> lastOfName;
  const auto latest = [](std::map<std::string_view, std::size_t>& last, std::string_view key, std::size_t index) {
    auto [it, added] = last.emplace(key, index);
    if (!added) it->second = std::max(it->second, index);
  };

  std::vector<std::pair<std::string_view, double>> pending;
  for (std::size_t begin = 0; begin < byStart.size();) {
    const Date start = sessions[byStart[begin]].startedAt;
    std::size_t end = begin;
    while (end < byStart.size() && !(start < sessions[byStart[end]].startedAt)) ++end;

    // Sessions of one start do not count against each other: the bests they add, in session and
    // exercise order, go in once the start is done.
    pending.clear();
    for (std::size_t k = begin; k < end; ++k) {
      const std::size_t index = byStart[k];
      const WorkoutSession& session = sessions[index];
      if (idCount.find(session.id)->second > 1) {
        result[index] = summary(session, data);
        for (const SessionExercise& exercise : session.exercises) {
          if (const auto theirs = best(exercise, ExerciseLibrary::definition(exercise.exerciseID), bodyWeight)) {
            pending.emplace_back(exercise.exerciseID, theirs->second);
          }
        }
        continue;
      }
      Lifts lifts(session);
      for (Lift& lift : lifts.list) {
        if (auto found = bestOf.find(lift.exerciseID); found != bestOf.end()) lift.best = found->second;
      }
      const auto& last = session.workoutID ? lastOfWorkout : lastOfName;
      const auto found = last.find(session.workoutID ? std::string_view(*session.workoutID) : std::string_view(session.name));
      result[index] = assembled(
          session, lifts, found != last.end() ? std::optional<double>(result[found->second].volume) : std::nullopt,
          bodyWeight, &pending);
    }

    for (const auto& [id, estimate] : pending) {
      auto [it, added] = bestOf.emplace(id, estimate);
      if (!added) it->second = std::max(it->second, estimate);
    }
    for (std::size_t k = begin; k < end; ++k) {
      const std::size_t index = byStart[k];
      const WorkoutSession& session = sessions[index];
      if (session.workoutID) latest(lastOfWorkout, *session.workoutID, index);
      latest(lastOfName, session.name, index);
    }
    begin = end;
  }
  return result;
}

}  // namespace kova::Workouts
