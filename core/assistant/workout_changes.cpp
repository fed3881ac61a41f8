/*
 * Starts a workout, logs, corrects and reopens its sets, and discards it, with the workout in
 * progress held in `data.activeSession`. Starting requires that none is in progress, while the
 * other changes fetch it through `workoutInProgress`. `logSet` and `unlogSet` work on a copy of
 * the session and move it back as their last step before answering, so a refusal halfway leaves
 * the stored session untouched. Set numbers count from 1 in requests and messages and from 0
 * inside.
 */
#include "core/assistant/workout_changes.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "core/assistant/change_lookups.h"
#include "core/assistant/workout_target.h"
#include "core/model/describe.h"
#include "core/training/exercise_library.h"
#include "core/training/number_text.h"
#include "core/training/scheduler.h"
#include "core/workouts/planned_workout.h"
#include "core/workouts/session_stamps.h"
#include "core/workouts/set_logging.h"
#include "core/workouts/workout_start.h"

namespace kova::Changes {

namespace {

constexpr double kLightestWeight = -300;  // kg; an assisted lift logs a negative load
constexpr double kHeaviestWeight = 1000;  // kg
constexpr int64_t kFewestReps = 1;
constexpr int64_t kMostReps = 200;

// False for an entry without sets, so such an entry is never picked as the one to log next.
bool hasOpenSet(const SessionExercise& entry) {
  for (const SessionSet& s : entry.sets) {
    if (!s.isDone()) return true;
  }
  return false;
}

// The refusal of a set number the entry does not have.
[[noreturn]] void noSuchSet(const std::string& lift, std::size_t count, int64_t set) {
  throw Refusal(lift + " has " + Describe::count(static_cast<int64_t>(count), "set") + " today, so there is no set " +
                std::to_string(set) + ".");
}

// The lower bound is tested first because 0 would pass the second comparison and then turn into
// index -1. The cast lets the signed number be compared with an unsigned count.
bool inSetRange(int64_t set, std::size_t count) { return set >= 1 && static_cast<uint64_t>(set) <= count; }

}  // namespace

// Takes the workout named, or the scheduler's suggestion when none is. The session is stored only
// once it is known to contain lifts.
ChangeOutcome startWorkout(const std::optional<std::string>& workout, AppData& data, Date now,
                           const Calendar& calendar) {
  if (data.activeSession) throw Refusal("A workout is already in progress: " + data.activeSession->name + ".");
  std::size_t index = 0;
  if (workout) {
    index = workoutNamed(*workout, data);
  } else {
    // Checked before the scheduler is asked, since an empty program has no index it could return.
    if (data.program.workouts.empty()) throw Refusal("The program has no workout to start.");
    const WorkoutSuggestion suggestion = Scheduler::suggest(data.program.workouts, Workouts::stamps(data.sessions),
                                                            now, ExerciseLibrary::byID());
    index = static_cast<std::size_t>(suggestion.workoutIndex);
  }
  const std::optional<PlannedWorkout> planned = Workouts::planned(static_cast<int64_t>(index), data);
  // A `logic_error` rather than a refusal: the index was chosen from this same program, so a miss
  // is a mistake in the code and not in the request.
  if (!planned) throw std::logic_error("the chosen workout is not in the program");
  WorkoutSession session = Workouts::start(*planned, data, now, calendar);
  if (session.exercises.empty()) throw Refusal(planned->workout.name + " has no lifts to do.");
  // Counted before the session is moved into the document, because a moved-from session can no
  // longer be relied on for its lifts.
  const auto lifts = static_cast<int64_t>(session.exercises.size());
  data.activeSession = std::move(session);
  return ChangeOutcome(true, "Started " + planned->workout.name + ": " + Describe::count(lifts, "lift") + ".",
                       std::nullopt, true, false);
}

// Logs an open set, or corrects one already done. Without a set number it takes the first open
// set, looking through the entries of the lift in workout order. Weight and reps that are not
// given stay as the set has them.
ChangeOutcome logSet(std::string_view exercise, std::optional<int64_t> set, std::optional<double> weight,
                     std::optional<int64_t> reps, AppData& data, Date now) {
  // A copy: weight and reps are written into it before the last checks, and a refusal simply drops
  // it.
  WorkoutSession session = workoutInProgress(data);
  const std::string lift = exerciseText(exercise);
  std::vector<std::size_t> candidates;
  for (std::size_t i = 0; i < session.exercises.size(); ++i) {
    const SessionExercise& e = session.exercises[i];
    // The same lift can appear in more than one entry; those swapped out take no more sets.
    if (e.exerciseID == exercise && e.swappedOut != true) candidates.push_back(i);
  }
  if (candidates.empty()) throw Refusal(lift + " is not in the workout in progress.");

  // A set number given by the user refers to this first entry only. With two entries of 3 sets
  // each, set 4 is refused and does not reach into the second.
  std::size_t entryIndex = candidates.front();
  std::size_t setIndex = 0;
  if (!set) {
    for (std::size_t i : candidates) {
      if (hasOpenSet(session.exercises[i])) {
        entryIndex = i;
        break;
      }
    }
    const std::vector<SessionSet>& sets = session.exercises[entryIndex].sets;
    while (setIndex < sets.size() && sets[setIndex].isDone()) ++setIndex;
    // Reached only when no candidate has an open set, since the loop above would have chosen that
    // entry.
    if (setIndex == sets.size()) {
      throw Refusal("Every set of " + lift + " is done. Name a set to correct it, or add a set first.");
    }
  } else {
    const std::size_t count = session.exercises[entryIndex].sets.size();
    if (!inSetRange(*set, count)) noSuchSet(lift, count, *set);
    setIndex = static_cast<std::size_t>(*set - 1);
  }

  // A reference into the copied session, so the assignments below are the whole correction when
  // the set was already done.
  SessionSet& chosen = session.exercises[entryIndex].sets[setIndex];
  if (weight) {
    // Written so that a weight that is no number fails the check too.
    if (!(*weight >= kLightestWeight && *weight <= kHeaviestWeight)) {
      throw Refusal(formatNumber(*weight) + " kg is not a weight Kova can log.");
    }
    chosen.weight = *weight;
  }
  if (reps) {
    if (*reps < kFewestReps || *reps > kMostReps) {
      throw Refusal(std::to_string(*reps) + " reps is not a number Kova can log.");
    }
    chosen.reps = *reps;
  }
  const std::string number = std::to_string(setIndex + 1);
  // Tested after a given weight is filled in, so a weight from the request or one already on the
  // set will do.
  if (!chosen.weight) throw Refusal("Set " + number + " of " + lift + " has no weight yet. Say how much was lifted.");

  // Read before the set is logged, as the answer depends on it: a done set is "Corrected" and
  // skips `Workouts::logSet`, an open one is "Logged".
  const bool wasDone = chosen.isDone();
  if (!wasDone) {
    const auto e = static_cast<int64_t>(entryIndex);
    const auto s = static_cast<int64_t>(setIndex);
    if (!Workouts::logSet(e, s, session, data, now)) throw std::logic_error("the set could not be logged");
  }
  // Read back after logging, so the message names the values the session now holds.
  const SessionSet& logged = session.exercises[entryIndex].sets[setIndex];
  const std::string text = Workouts::setText(logged.weight, logged.reps, ExerciseLibrary::definition(exercise));
  data.activeSession = std::move(session);
  if (wasDone) return ChangeOutcome::made("Corrected set " + number + " of " + lift + " to " + text + ".");
  return ChangeOutcome::made("Logged set " + number + " of " + lift + ": " + text + ".");
}

// Reopens the set named, or the last done one. Unlike `logSet` it also considers swapped-out
// entries, because sets done before a swap can still be undone.
ChangeOutcome unlogSet(std::string_view exercise, std::optional<int64_t> set, AppData& data) {
  WorkoutSession session = workoutInProgress(data);
  const std::string lift = exerciseText(exercise);
  std::vector<std::size_t> matches;
  for (std::size_t i = 0; i < session.exercises.size(); ++i) {
    if (session.exercises[i].exerciseID == exercise) matches.push_back(i);
  }
  if (matches.empty()) throw Refusal(lift + " is not in the workout in progress.");

  std::optional<std::pair<std::size_t, std::size_t>> found;
  if (!set) {
    // Entries and their sets are searched from the end, so the last done set in workout order is
    // found, which need not be the one logged last. The inner break leaves one entry's sets, and
    // `!found` in the condition ends the outer loop.
    for (auto m = matches.rbegin(); m != matches.rend() && !found; ++m) {
      const std::vector<SessionSet>& sets = session.exercises[*m].sets;
      // Counts from the size down to 1 and reads at s - 1, so the unsigned counter never drops
      // below zero and an entry without sets is skipped.
      for (std::size_t s = sets.size(); s > 0; --s) {
        if (sets[s - 1].isDone()) {
          found = {*m, s - 1};
          break;
        }
      }
    }
    if (!found) throw Refusal("No set of " + lift + " is done, so there is nothing to undo.");
  } else {
    // A numbered set belongs to the first entry not swapped out. If all were swapped out, the
    // first match stands: with entry 0 swapped out and entry 2 in use, set 1 is that of entry 2.
    std::size_t entryIndex = matches.front();
    for (std::size_t m : matches) {
      if (session.exercises[m].swappedOut != true) {
        entryIndex = m;
        break;
      }
    }
    const std::vector<SessionSet>& sets = session.exercises[entryIndex].sets;
    if (!inSetRange(*set, sets.size())) noSuchSet(lift, sets.size(), *set);
    const auto setIndex = static_cast<std::size_t>(*set - 1);
    if (!sets[setIndex].isDone()) {
      throw Refusal("Set " + std::to_string(*set) + " of " + lift + " is not done, so there is nothing to undo.");
    }
    found = {entryIndex, setIndex};
  }

  // Holds a value here, because both branches above either set it or throw.
  const auto [entryIndex, setIndex] = *found;
  Workouts::unlogSet(static_cast<int64_t>(entryIndex), static_cast<int64_t>(setIndex), session);
  data.activeSession = std::move(session);
  return ChangeOutcome::made("Set " + std::to_string(setIndex + 1) + " of " + lift + " is open again.");
}

ChangeOutcome discardWorkout(AppData& data) {
  // Copied before the reset, since the name is still needed for the message afterwards.
  const WorkoutSession session = workoutInProgress(data);
  const auto done = static_cast<int64_t>(session.doneSetCount());
  data.activeSession.reset();
  std::string message = "Discarded " + session.name + ".";
  if (done == 0) {
    message += " Nothing was logged in it.";
  } else {
    // The verb follows the count: one done set "was" not kept, three "were".
    message += " The " + Describe::count(done, "set") + " logged in it " + (done == 1 ? "was" : "were") + " not kept.";
  }
  return ChangeOutcome::made(std::move(message));
}

}  // namespace kova::Changes
