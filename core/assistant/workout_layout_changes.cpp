/*
 * Rearranges a workout in one of two targets, chosen by the `workout` text: the workout in
 * progress or a program workout. Both functions first check the arguments that need no target,
 * then look the target up, then change it. For the workout in progress they edit a local copy of
 * the session and store it back as the last step, while a program workout is edited in place
 * through a reference. Refusals are thrown before either target is written.
 */
#include "core/assistant/workout_layout_changes.h"

#include <algorithm>
#include <set>
#include <utility>

#include "core/assistant/change_lookups.h"
#include "core/assistant/workout_target.h"
#include "core/model/describe.h"
#include "core/workouts/set_logging.h"

namespace kova::Changes {

namespace {

// Both ends are allowed. The refusal sentence in `setSets` spells these limits out as text, so a
// change here needs one there too.
constexpr int64_t kFewestSets = 1;
constexpr int64_t kMostSets = 10;

// The positions of `items` in the new order: for each id of `order` the first position not yet
// taken whose id matches, then every position not taken, in list order. Positions, not ids,
// mark what is placed, so two items that share an id (a hand-edited or merged document) are
// both kept.
template <class T, class IdOf>
std::vector<std::size_t> orderedPositions(const std::vector<T>& items, const std::vector<std::string>& order,
                                          IdOf idOf) {
  std::vector<bool> placed(items.size(), false);
  std::vector<std::size_t> positions;
  positions.reserve(items.size());
  for (const std::string& id : order) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (!placed[i] && idOf(items[i]) == id) {
        placed[i] = true;
        positions.push_back(i);
        break;
      }
    }
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!placed[i]) positions.push_back(i);
  }
  return positions;
}

// An entry with no sets at all is not open, because `any_of` over an empty list is false; such an
// entry keeps its place in a reorder.
bool isOpen(const SessionExercise& entry) {
  return entry.swappedOut != true &&
         std::any_of(entry.sets.begin(), entry.sets.end(), [](const SessionSet& s) { return !s.isDone(); });
}

}  // namespace

ChangeOutcome reorderExercises(std::string_view workout, const std::vector<std::string>& order, AppData& data) {
  if (std::set<std::string>(order.begin(), order.end()).size() < order.size()) {
    throw Refusal("A lift is named twice in the new order.");
  }

  if (namesWorkoutInProgress(workout)) {
    WorkoutSession session = workoutInProgress(data);
    // Called for its refusal, the index is dropped. A finished lift passes this check, yet it
    // matches nothing in `open` below, so naming it has no effect.
    for (const std::string& id : order) sessionIndex(id, session);
    // `places` is ascending and pairs with `open`: the entry `open[k]` was found at index
    // `places[k]`.
    std::vector<std::size_t> places;
    std::vector<SessionExercise> open;
    for (std::size_t i = 0; i < session.exercises.size(); ++i) {
      if (isOpen(session.exercises[i])) {
        places.push_back(i);
        open.push_back(session.exercises[i]);
      }
    }
    // With open lifts row, press, pulldown at places 2, 3, 4 and the order pulldown, row, this
    // gives positions 2, 0, 1: pulldown goes to place 2, row to 3, press to 4. Writing into the
    // session is harmless to later reads because `open` holds copies.
    const std::vector<std::size_t> positions =
        orderedPositions(open, order, [](const SessionExercise& e) -> const std::string& { return e.exerciseID; });
    std::vector<std::string> ids;
    for (std::size_t k = 0; k < positions.size(); ++k) {
      session.exercises[places[k]] = open[positions[k]];
      ids.push_back(open[positions[k]].exerciseID);
    }
    data.activeSession = std::move(session);
    return ChangeOutcome::made("Still to do today, in this order: " + shortList(ids) + ".");
  }

  WorkoutPlan& plan = programWorkout(workout, data);
  for (const std::string& id : order) {
    // `planIndex` reports a missing lift by returning the list's size. Every id is checked before
    // the plan is touched.
    if (planIndex(id, plan) == plan.exercises.size()) throw Refusal(exerciseText(id) + " is not in " + plan.name + ".");
  }
  const std::vector<std::size_t> positions =
      orderedPositions(plan.exercises, order, [](const PlannedExercise& e) -> const std::string& { return e.exerciseID; });
  // Built as a separate list, since writing into `plan.exercises` directly would overwrite lifts
  // still to be read by their old position.
  std::vector<PlannedExercise> exercises;
  std::vector<std::string> ids;
  for (std::size_t p : positions) {
    exercises.push_back(plan.exercises[p]);
    ids.push_back(plan.exercises[p].exerciseID);
  }
  plan.exercises = std::move(exercises);
  return ChangeOutcome::made(plan.name + " now runs: " + shortList(ids) + ".");
}

ChangeOutcome setSets(std::string_view workout, std::string_view exercise, int64_t sets, AppData& data) {
  // The range check has to come before the cast below, which would turn a negative count into a
  // huge unsigned one.
  if (sets < kFewestSets || sets > kMostSets) throw Refusal("A lift has 1 to 10 sets.");
  const std::string lift = exerciseText(exercise);
  const auto wanted = static_cast<std::size_t>(sets);

  if (namesWorkoutInProgress(workout)) {
    WorkoutSession session = workoutInProgress(data);
    const std::size_t index = sessionIndex(exercise, session);
    const std::size_t done = session.exercises[index].doneSets().size();
    if (wanted < done) {
      throw Refusal(std::to_string(done) + " sets of " + lift + " are done already, so it cannot go down to " +
                    std::to_string(sets) + ".");
    }
    while (session.exercises[index].sets.size() < wanted) Workouts::addSet(static_cast<int64_t>(index), session);
    // Walks from the back, so an erase shifts only sets already looked at. For done, open, done,
    // open and 2 wanted, the fourth set goes, the third is skipped as done, the second goes, and
    // the loop stops with two left.
    std::vector<SessionSet>& entrySets = session.exercises[index].sets;
    // At least as many sets are asked for as are done, so enough open sets are there to take.
    for (std::size_t i = entrySets.size(); i > 0 && entrySets.size() > wanted; --i) {
      if (!entrySets[i - 1].isDone()) entrySets.erase(entrySets.begin() + static_cast<std::ptrdiff_t>(i - 1));
    }
    data.activeSession = std::move(session);
    return ChangeOutcome::made(lift + " has " + Describe::count(sets, "set") + " today.");
  }

  WorkoutPlan& plan = programWorkout(workout, data);
  const std::size_t index = planIndex(exercise, plan);
  if (index == plan.exercises.size()) throw Refusal(lift + " is not in " + plan.name + ".");
  PlannedExercise& planned = plan.exercises[index];
  planned.idealSets = static_cast<int>(sets);
  // The minimum may not exceed the ideal. It is only ever lowered here: going from 1 set back up
  // to 4 leaves a minimum of 1.
  planned.minSets = std::min(planned.minSets, planned.idealSets);
  return ChangeOutcome::made(lift + " is planned with " + Describe::count(sets, "set") + " in " + plan.name +
                             ", when the session has the time.");
}

}  // namespace kova::Changes
