/*
 * Carries out the swap, add and remove changes on either the workout in progress or a program
 * workout. Each function first renders the lift names for its messages, then branches on the
 * target. The session branch edits a local copy and assigns it to `data.activeSession` as its last
 * step, while the program branch edits the `WorkoutPlan` inside `data` through a reference. In
 * both, every refusal comes before the first write to `data`, and a new check has to keep to that
 * order.
 */
#include "core/assistant/lift_changes.h"

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/assistant/change_lookups.h"
#include "core/assistant/workout_target.h"
#include "core/model/describe.h"
#include "core/training/exercise_library.h"
#include "core/training/fitting.h"
#include "core/workouts/workout_start.h"

namespace kova::Changes {

namespace {

// Both ends are allowed: 1 and 10 pass, 0 and 11 are refused. The refusal in `addExercise` spells
// the bounds out as text, so it has to change with them.
constexpr int64_t kFewestSets = 1;
constexpr int64_t kMostSets = 10;
constexpr int64_t kUsualSets = 3;

// Where an added lift goes in a list of `size`: position 1 is the front, anything lower too;
// past the end or absent is the end.
std::size_t insertionIndex(std::optional<int64_t> position, std::size_t size) {
  // An index equal to the size inserts before `end()`, which appends.
  if (!position) return size;
  // Leaving here for everything up to 1 keeps the subtraction below from overflowing on INT64_MIN,
  // and keeps a negative value from wrapping to a huge unsigned index.
  if (*position <= 1) return 0;
  // With 5 entries, position 5 gives index 4, before the last one; positions 6 and 99 are both
  // capped to 5, the end.
  return static_cast<std::size_t>(std::min<uint64_t>(static_cast<uint64_t>(*position - 1), size));
}

// An entry without any sets counts as having none open.
bool hasOpenSet(const SessionExercise& entry) {
  return std::any_of(entry.sets.begin(), entry.sets.end(), [](const SessionSet& s) { return !s.isDone(); });
}

// The session length the fitter works with; it counts anything below 10 minutes as 10, so the
// clamp only keeps the conversion defined.
int fitMinutes(const Settings& settings) {
  return static_cast<int>(std::clamp<int64_t>(settings.sessionMinutes, INT_MIN, INT_MAX));
}

}  // namespace

ChangeOutcome swapExercise(std::string_view workout, std::string_view exercise, std::string_view replacement,
                           AppData& data, Date now, const Calendar& calendar) {
  // Called only for its refusal of an unknown lift. The outgoing `exercise` gets no such lookup,
  // so a lift the catalogue lacks can still be swapped away.
  liftNamed(replacement);
  const std::string from = exerciseText(exercise);
  const std::string to = exerciseText(replacement);

  if (namesWorkoutInProgress(workout)) {
    WorkoutSession session = workoutInProgress(data);
    // The index is used unchecked below because a lift that is absent is refused inside this call;
    // `planIndex` instead reports absence by returning the list's size.
    const std::size_t index = sessionIndex(exercise, session);
    // Also catches swapping a lift for itself, since its own active entry is found.
    if (findSessionIndex(replacement, session)) throw Refusal(to + " is already in the workout.");
    if (!hasOpenSet(session.exercises[index])) {
      throw Refusal("Every set of " + from + " is done, so there is nothing left to swap.");
    }
    // Kept to tell afterwards whether the replacement changed anything at all.
    const WorkoutSession before = session;
    Workouts::replaceExercise(static_cast<int64_t>(index), replacement, session, data, now, calendar);
    // The replacement is a catalogue lift, so the engine always prescribes it.
    if (session == before) throw std::logic_error("the replacement could not be prescribed");
    data.activeSession = std::move(session);
    return ChangeOutcome::made("Swapped " + from + " for " + to + " in today's workout.");
  }

  // A reference into `data`: from here on an edit to the plan is an edit to the document.
  WorkoutPlan& plan = programWorkout(workout, data);
  const std::size_t index = planIndex(exercise, plan);
  if (index == plan.exercises.size()) throw Refusal(from + " is not in " + plan.name + ".");
  if (planIndex(replacement, plan) != plan.exercises.size()) {
    throw Refusal(to + " is already in " + plan.name + ".");
  }
  plan.exercises[index].exerciseID = std::string(replacement);
  return ChangeOutcome::made("Swapped " + from + " for " + to + " in " + plan.name + ", from its next session on.");
}

ChangeOutcome addExercise(std::string_view workout, std::string_view exercise, std::optional<int64_t> sets,
                          std::optional<int64_t> position, AppData& data, Date now, const Calendar& calendar) {
  const ExerciseDefinition& definition = liftNamed(exercise);
  const std::string lift = exerciseText(exercise);
  // The count is settled and checked before the target is looked at, so a bad count is refused
  // even when the workout does not exist.
  const int64_t count = sets.value_or(kUsualSets);
  if (count < kFewestSets || count > kMostSets) throw Refusal("A lift has 1 to 10 sets.");

  if (namesWorkoutInProgress(workout)) {
    WorkoutSession session = workoutInProgress(data);
    if (findSessionIndex(exercise, session)) throw Refusal(lift + " is already in the workout.");
    std::optional<SessionExercise> entry = Workouts::prescribe(exercise, count, data, now, calendar);
    if (!entry) throw Refusal("Kova could not plan " + lift + ".");
    // Read before the entry is moved into the list. The message reports the sets actually
    // prescribed, not the number asked for.
    const auto given = static_cast<int64_t>(entry->sets.size());
    const std::size_t at = insertionIndex(position, session.exercises.size());
    session.exercises.insert(session.exercises.begin() + static_cast<std::ptrdiff_t>(at), std::move(*entry));
    data.activeSession = std::move(session);
    return ChangeOutcome::made("Added " + lift + " to today's workout, " + Describe::count(given, "set") + ".");
  }

  WorkoutPlan& plan = programWorkout(workout, data);
  if (planIndex(exercise, plan) != plan.exercises.size()) throw Refusal(lift + " is already in " + plan.name + ".");
  // The count lies within 1 to 10 by now, so the narrowing loses nothing.
  const int n = static_cast<int>(count);
  // The minimum never exceeds the planned sets: 4 sets get a minimum of 2, a single set gets 1.
  const PlannedExercise added{std::string(exercise), n, std::min(n, 2),
                              definition.kind == ExerciseKind::isolation ? 3 : 2};
  const std::size_t at = insertionIndex(position, plan.exercises.size());
  plan.exercises.insert(plan.exercises.begin() + static_cast<std::ptrdiff_t>(at), added);

  std::string message =
      "Added " + lift + " to " + plan.name + ", " + Describe::count(count, "set") + ", from its next session on.";
  // Runs after the insertion so that the new lift competes for the time with the rest of the plan.
  // The result is only searched for the lift's id.
  const FittedWorkout fitted = Planner::fit(plan, fitMinutes(data.settings), false, ExerciseLibrary::byID());
  const bool kept = std::any_of(fitted.exercises.begin(), fitted.exercises.end(),
                                [&](const FittedExercise& e) { return e.exerciseID == exercise; });
  if (!kept) {
    // Names the length as set by the user, not the clamped value the fitter was given.
    message += " A " + std::to_string(data.settings.sessionMinutes) +
               " min session has no room for it yet: it is held back until the session is longer or another lift "
               "goes.";
  }
  return ChangeOutcome::made(std::move(message));
}

ChangeOutcome removeExercise(std::string_view workout, std::string_view exercise, AppData& data) {
  const std::string lift = exerciseText(exercise);

  if (namesWorkoutInProgress(workout)) {
    WorkoutSession session = workoutInProgress(data);
    const std::size_t index = sessionIndex(exercise, session);
    // An unset `swappedOut` counts as active, just like false. `sessionIndex` has already found
    // this lift active, so a count of 1 means it is the last one.
    const auto active = std::count_if(session.exercises.begin(), session.exercises.end(),
                                      [](const SessionExercise& e) { return e.swappedOut != true; });
    if (active <= 1) {
      throw Refusal(lift + " is the only lift left. Finish or discard the workout in Kova instead.");
    }
    SessionExercise& entry = session.exercises[index];
    // Taken before the entry is touched: whether it is empty decides between keeping the entry as
    // a record and erasing it.
    std::vector<SessionSet> done = entry.doneSets();
    std::string message;
    if (!done.empty()) {
      message = "Took the open sets of " + lift + " out of today's workout. The " +
                Describe::count(static_cast<int64_t>(done.size()), "set") + " already done stay logged.";
      // Moves the list away, so the message above has to read its size first.
      entry.sets = std::move(done);
      entry.swappedOut = true;
    } else {
      session.exercises.erase(session.exercises.begin() + static_cast<std::ptrdiff_t>(index));
      message = "Removed " + lift + " from today's workout.";
    }
    data.activeSession = std::move(session);
    return ChangeOutcome::made(std::move(message));
  }

  WorkoutPlan& plan = programWorkout(workout, data);
  const std::size_t index = planIndex(exercise, plan);
  if (index == plan.exercises.size()) throw Refusal(lift + " is not in " + plan.name + ".");
  // Checked after the lookup, so a lift that is absent from a one-lift workout is reported as
  // absent. It keeps a program workout from ending up empty.
  if (plan.exercises.size() < 2) throw Refusal(lift + " is the only lift in " + plan.name + ".");
  plan.exercises.erase(plan.exercises.begin() + static_cast<std::ptrdiff_t>(index));
  return ChangeOutcome::made("Removed " + lift + " from " + plan.name + ", from its next session on.");
}

}  // namespace kova::Changes
