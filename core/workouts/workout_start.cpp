/*
 * Builds a live session from a planned workout and edits it while it runs. A lift's sets come from
 * the progression engine, fed with the lift's past logs and the days since its primary muscle was
 * trained. Replacing or adding an exercise looks these up for one lift through `prescribe`;
 * starting a workout and the two batch functions gather the ids and muscles first and look them up
 * together. Ids without a catalogue definition yield no exercise, and the session goes on without
 * them.
 */
#include "core/workouts/workout_start.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <map>
#include <utility>

#include "core/base/uuid.h"
#include "core/training/exercise_library.h"
#include "core/training/planner.h"
#include "core/training/progression_engine.h"
#include "core/workouts/lift_history.h"

namespace kova::Workouts {

namespace {

// The engine's prescription of the lift from its logs and the days since its primary muscle
// was trained.
Prescription prescriptionFrom(const ExerciseDefinition& definition, int64_t sets, const AppData& data,
                              const std::vector<ExerciseLog>& logs, std::optional<int> daysSinceMuscle, Date now,
                              const Calendar& calendar) {
  const LifterState lifter{data.settings.bodyweight, 0.0, Readiness::normal};
  // Zero or negative counts become 1, and the upper bound keeps the cast to int from overflowing.
  const int count = static_cast<int>(std::clamp<int64_t>(sets, 1, INT_MAX));
  return ProgressionEngine::prescribe(definition, data.tuning(definition), logs, count, lifter, SessionIntent::standard,
                                      daysSinceMuscle, now, calendar);
}

// The lift prescribed from its logs and the days since its primary muscle was trained.
SessionExercise prescribeFrom(const ExerciseDefinition& definition, int64_t sets, const AppData& data,
                              const std::vector<ExerciseLog>& logs, std::optional<int> daysSinceMuscle, Date now,
                              const Calendar& calendar) {
  const Prescription prescription = prescriptionFrom(definition, sets, data, logs, daysSinceMuscle, now, calendar);
  std::string id = newUUID();
  std::vector<SessionSet> built;
  built.reserve(prescription.sets.size());
  for (const SetTarget& target : prescription.sets) {
    // The set opens with the target's weight and reps and also holds the target itself, so what
    // was prescribed can still be told from what is logged.
    built.push_back(SessionSet{newUUID(), openWeight(target, definition), target.reps, target, std::nullopt});
  }
  std::vector<LoggedSet> previous;
  // `back()` needs a non-empty list; a lift without logs gets no previous sets.
  if (!logs.empty()) previous = logs.back().sets;
  return SessionExercise::make(std::move(id), definition.id, std::move(built), definition.restSeconds(),
                               prescription.phase, std::move(previous), prescription.headline, prescription.reason);
}

// `made(definition, logs, days)` of each catalogue lift of the ids, under its id, from one walk
// over the sessions for all of them.
template <class Made>
auto eachOf(const std::set<std::string, std::less<>>& exerciseIDs, const AppData& data, Date now,
            const Calendar& calendar, Made made) {
  // A set, so lifts that share a primary muscle ask for it once.
  std::set<Muscle> muscles;
  for (const std::string& id : exerciseIDs) {
    if (const ExerciseDefinition* definition = ExerciseLibrary::definition(id)) muscles.insert(definition->primary);
  }
  const auto logs = histories(exerciseIDs, data.sessions);
  const std::map<Muscle, Date> trained = lastTrained(muscles, data.sessions);
  // The value type is whatever `made` returns. The call inside `decltype` is never run, so
  // `logs.begin()` does no harm when no ids were given.
  std::map<std::string, decltype(made(std::declval<const ExerciseDefinition&>(), logs.begin()->second,
                                      std::optional<int>())),
           std::less<>>
      each;
  for (const std::string& id : exerciseIDs) {
    const ExerciseDefinition* definition = ExerciseLibrary::definition(id);
    if (definition == nullptr) continue;
    const auto muscle = trained.find(definition->primary);
    // A muscle without a recorded session gives no value rather than 0, which would mean it was
    // trained today.
    const std::optional<int> days = muscle == trained.end() ? std::nullopt : daysSince(muscle->second, now, calendar);
    // Relies on `histories` holding an entry for every id it was asked for, including lifts with
    // no logs.
    each.emplace(id, made(*definition, logs.find(id)->second, days));
  }
  return each;
}

}  // namespace

std::optional<SessionExercise> prescribe(std::string_view exerciseID, int64_t sets, const AppData& data, Date now,
                                         const Calendar& calendar) {
  const ExerciseDefinition* definition = ExerciseLibrary::definition(exerciseID);
  if (definition == nullptr) return std::nullopt;
  return prescribeFrom(*definition, sets, data, history(exerciseID, data.sessions),
                       daysSinceTrained(definition->primary, data.sessions, now, calendar), now, calendar);
}

std::optional<double> openWeight(const SetTarget& target, const ExerciseDefinition& definition) {
  // Only bodyweight lifts turn a missing weight into 0. For other load modes it stays missing, so
  // that it is not mistaken for a real load of zero.
  if (!target.weight && definition.loadMode.isBodyweight()) return 0.0;
  return target.weight;
}

// The same `sets` applies to each lift, and ids outside the catalogue have no entry in the result,
// so look an id up before using it.
std::map<std::string, SessionExercise, std::less<>> prescribeEach(const std::set<std::string, std::less<>>& exerciseIDs,
                                                                  int64_t sets, const AppData& data, Date now,
                                                                  const Calendar& calendar) {
  return eachOf(exerciseIDs, data, now, calendar,
                [&](const ExerciseDefinition& definition, const std::vector<ExerciseLog>& logs, std::optional<int> days) {
                  return prescribeFrom(definition, sets, data, logs, days, now, calendar);
                });
}

// Like `prescribeEach`, but stops at the engine's answer: no session exercise is built and no ids
// are generated.
std::map<std::string, Prescription, std::less<>> prescriptionsEach(const std::set<std::string, std::less<>>& exerciseIDs,
                                                                   int64_t sets, const AppData& data, Date now,
                                                                   const Calendar& calendar) {
  return eachOf(exerciseIDs, data, now, calendar,
                [&](const ExerciseDefinition& definition, const std::vector<ExerciseLog>& logs, std::optional<int> days) {
                  return prescriptionFrom(definition, sets, data, logs, days, now, calendar);
                });
}

WorkoutSession start(const PlannedWorkout& planned, const AppData& data, Date now, const Calendar& calendar) {
  WorkoutSession session = WorkoutSession::make(newUUID(), planned.workout.id, planned.workout.name, now, std::nullopt,
                                                {}, std::vector<std::string>{});
  std::set<std::string, std::less<>> ids;
  std::set<Muscle> muscles;
  for (const FittedExercise& fitted : planned.fitted.exercises) {
    ids.insert(fitted.exerciseID);
    if (const ExerciseDefinition* definition = ExerciseLibrary::definition(fitted.exerciseID)) {
      muscles.insert(definition->primary);
    }
  }
  const auto logs = histories(ids, data.sessions);
  const std::map<Muscle, Date> trained = lastTrained(muscles, data.sessions);
  // Goes through the fitted list and not the id set, because the session must keep the workout's
  // order and each exercise its own set count.
  for (const FittedExercise& fitted : planned.fitted.exercises) {
    const ExerciseDefinition* definition = ExerciseLibrary::definition(fitted.exerciseID);
    if (definition == nullptr) continue;
    const auto muscle = trained.find(definition->primary);
    const std::optional<int> days =
        muscle == trained.end() ? std::nullopt : daysSince(muscle->second, now, calendar);
    session.exercises.push_back(
        prescribeFrom(*definition, fitted.sets, data, logs.find(fitted.exerciseID)->second, days, now, calendar));
    // Recorded in step with the exercise above, so a lift skipped for lack of a definition is
    // missing from both lists and does not make the session look changed from its plan.
    session.planned->push_back(definition->id);
  }
  return session;
}

// With no set done, the old exercise is overwritten in place. Otherwise it keeps its done sets, is
// marked as swapped out, and the new one follows it. Example: with 1 of 3 sets done at index 0,
// the old exercise keeps 1 set and the replacement, asked for with 2, lands at index 1.
void replaceExercise(int64_t index, std::string_view exerciseID, WorkoutSession& session, const AppData& data,
                     Date now, const Calendar& calendar) {
  if (index < 0 || index >= static_cast<int64_t>(session.exercises.size())) return;
  const auto at = static_cast<std::size_t>(index);
  SessionExercise& old = session.exercises[at];
  const auto open = static_cast<int64_t>(
      std::count_if(old.sets.begin(), old.sets.end(), [](const SessionSet& s) { return !s.isDone(); }));
  // Prescribed before anything is modified, so an unknown id leaves the session as it was. When
  // every set is done, `open` is 0 and the replacement is still asked for with one set.
  std::optional<SessionExercise> replacement = prescribe(exerciseID, std::max<int64_t>(open, 1), data, now, calendar);
  if (!replacement) return;
  // Also true for an exercise without sets, where both sides are 0.
  if (open == static_cast<int64_t>(old.sets.size())) {
    old = std::move(*replacement);
    return;
  }
  old.sets = old.doneSets();
  old.swappedOut = true;
  // Inserting can move the vector's elements and invalidate `old`, so the changes to it have to
  // come first.
  session.exercises.insert(session.exercises.begin() + static_cast<std::ptrdiff_t>(at) + 1, std::move(*replacement));
}

void addExercise(std::string_view exerciseID, WorkoutSession& session, const AppData& data, Date now,
                 const Calendar& calendar) {
  // Asks for three sets and appends at the end. `planned` is not touched, so the added lift counts
  // as a change from the plan.
  if (std::optional<SessionExercise> exercise = prescribe(exerciseID, 3, data, now, calendar)) {
    session.exercises.push_back(std::move(*exercise));
  }
}

std::vector<std::string> swapOptions(std::string_view exerciseID, const std::set<std::string>& excluded,
                                     int64_t limit) {
  const ExerciseDefinition* definition = ExerciseLibrary::definition(exerciseID);
  // A negative limit has to be caught here, since the equality test in the loop would never stop
  // for it.
  if (definition == nullptr || limit <= 0) return {};
  // Offers every kind of equipment, so candidates are not narrowed by what is available.
  const std::set<Equipment> equipment(allEquipment().begin(), allEquipment().end());
  const std::vector<ExerciseDefinition> candidates =
      Planner::swapCandidates(*definition, equipment, excluded, ExerciseLibrary::all());
  std::vector<std::string> ids;
  for (const ExerciseDefinition& candidate : candidates) {
    // Cuts the list off in the planner's order, so the first candidates are the ones kept.
    if (static_cast<int64_t>(ids.size()) == limit) break;
    ids.push_back(candidate.id);
  }
  return ids;
}

}  // namespace kova::Workouts
