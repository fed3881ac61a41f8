/*
 * Corrects a stored finished workout by finding it by UUID, labelling it for the sentences, and
 * then removing it, removing a set, or changing or adding one. The two set corrections work on a
 * copy of the workout, which replaces the stored one only after they return; a `Refusal` thrown on
 * the way leaves `AppData` as it was. Removing the whole workout has no checks after the lookup
 * and erases it directly. Set numbers count from 1 within the first entry of the lift.
 */
#include "core/assistant/workout_corrections.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/assistant/change_lookups.h"
#include "core/assistant/set_values.h"
#include "core/base/uuid.h"
#include "core/model/day_key.h"
#include "core/model/describe.h"
#include "core/workouts/set_logging.h"

namespace kova::Changes {

namespace {

// Shifts a to z only, so 'f' becomes 'F' while digits and hyphens pass unchanged, whatever the
// locale.
char upperASCII(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Two UUID texts name the same UUID: the same text but for the letter case of the hex digits.
bool sameUUID(std::string_view a, std::string_view b) {
  // Needed before the loop, which reads both texts with the index of the first.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upperASCII(a[i]) != upperASCII(b[i])) return false;
  }
  return true;
}

// The index of the stored finished workout with that id.
std::size_t finishedSession(std::string_view id, const AppData& data) {
  // A text that is no UUID is refused without a search, even if a stored id happened to read the
  // same.
  if (isUUID(id)) {
    for (std::size_t i = 0; i < data.sessions.size(); ++i) {
      if (sameUUID(data.sessions[i].id, id)) return i;
    }
  }
  throw Refusal("There is no finished gym session \"" + std::string(id) + "\".");
}

// The first entry of the lift in the workout; swapped-out entries count like any other, since a
// finished workout keeps what was done in them.
std::optional<std::size_t> liftEntry(std::string_view exercise, const WorkoutSession& session) {
  // A lift that occurs in two entries is reached only in its first.
  for (std::size_t i = 0; i < session.exercises.size(); ++i) {
    if (session.exercises[i].exerciseID == exercise) return i;
  }
  return std::nullopt;
}

std::string sets(int64_t n) { return Describe::count(n, "set"); }

ChangeOutcome removeSession(std::size_t index, const std::string& label, AppData& data) {
  // Counted before the erase, after which the index stands for another workout or for none.
  const std::size_t done = data.sessions[index].doneSetCount();
  data.sessions.erase(data.sessions.begin() + static_cast<std::ptrdiff_t>(index));
  return ChangeOutcome::made("Removed " + label + " with its " + sets(static_cast<int64_t>(done)) + ".");
}

ChangeOutcome removeSet(const WorkoutCorrection::RemoveSet& change, WorkoutSession& session,
                        const std::string& label) {
  // Works for ids the catalogue lacks too, so a set of such a lift can still be taken out.
  const std::string lift = exerciseText(change.exercise);
  const std::optional<std::size_t> entry = liftEntry(change.exercise, session);
  if (!entry) throw Refusal(lift + " is not in " + label + ".");
  // Refers into the entry, so it must not be used once the entry itself is erased at the end.
  std::vector<SessionSet>& liftSets = session.exercises[*entry].sets;
  const auto count = static_cast<int64_t>(liftSets.size());
  if (change.set < 1 || change.set > count) {
    throw Refusal(lift + " has " + sets(count) + " in " + label + ", so there is no set " +
                  std::to_string(change.set) + ".");
  }
  // Looks at the whole workout, not the lift: a lift may lose its only set as long as another lift
  // has one.
  if (session.setCount() <= 1) {
    throw Refusal("That is the only set of " + label + ". Remove the session instead.");
  }
  liftSets.erase(liftSets.begin() + static_cast<std::ptrdiff_t>(change.set - 1));
  // The lift's id stays in `structure`: that list records how the workout was laid out.
  if (liftSets.empty()) session.exercises.erase(session.exercises.begin() + static_cast<std::ptrdiff_t>(*entry));
  return ChangeOutcome::made("Took set " + std::to_string(change.set) + " of " + lift + " out of " + label + ".");
}

ChangeOutcome setValues(const WorkoutCorrection::Set& change, WorkoutSession& session, const std::string& label) {
  // Refuses an unknown lift before anything else is checked; the definition also supplies the
  // name, the rest and the way the set is written.
  const ExerciseDefinition& definition = liftNamed(change.exercise);
  // Comes before the set number, so set 0 with 2000 kg is refused for its weight.
  checkSetValues(change.weight, change.reps);
  if (change.set < 1) throw Refusal("Sets are counted from 1.");
  const std::string lift = Describe::sentenceCase(definition.name);
  const std::optional<std::size_t> entry = liftEntry(change.exercise, session);
  // 0 for a lift without an entry and for an entry without sets alike; in both cases set 1 is the
  // next one.
  const int64_t count = entry ? static_cast<int64_t>(session.exercises[*entry].sets.size()) : 0;

  if (entry && change.set <= count) {
    SessionSet& set = session.exercises[*entry].sets[static_cast<std::size_t>(change.set - 1)];
    // A value not given stays. With neither given the set is unchanged and the sentence reports it
    // as it is.
    if (change.weight) set.weight = *change.weight;
    if (change.reps) set.reps = *change.reps;
    return ChangeOutcome::made("Set " + std::to_string(change.set) + " of " + lift + " in " + label + " is now " +
                               Workouts::setText(set.weight, set.reps, &definition) + ".");
  }
  // Past the sets: only the next one may be added (set 1 of a lift new to the workout).
  if (change.set != count + 1) {
    // With 2 sets, asking for set 4 ends here and names set 3 as the next one.
    if (count == 0) throw Refusal(lift + " is not in " + label + ". To add it, start with its set 1.");
    throw Refusal(lift + " has " + sets(count) + " in " + label + ", so the next one is set " +
                  std::to_string(count + 1) + ".");
  }
  // Changing a set can do with one value, a new one cannot; the code below reads the reps without
  // checking again.
  if (!change.weight || !change.reps) throw Refusal("A new set needs both its weight and its reps.");

  // A set added afterwards counts as done when the workout ended.
  SessionSet added{newUUID(), change.weight, *change.reps, std::nullopt, session.finishedAt.value_or(session.startedAt)};
  // An entry left without sets is filled rather than joined by a second entry of the lift, which
  // `liftEntry` would never reach.
  if (entry) {
    session.exercises[*entry].sets.push_back(std::move(added));
  } else {
    session.exercises.push_back(SessionExercise::make(newUUID(), change.exercise, {std::move(added)},
                                                      definition.restSeconds(), SessionPhase::normal(), {}, "", ""));
    // The id may be there already: `removeSet` leaves it in place when it drops the entry, and
    // adding the lift again must not list it twice.
    if (session.structure && std::find(session.structure->begin(), session.structure->end(), change.exercise) ==
                                 session.structure->end()) {
      session.structure->push_back(change.exercise);
    }
  }
  return ChangeOutcome::made("Added set " + std::to_string(change.set) + " of " + lift + " to " + label + ": " +
                             Workouts::setText(change.weight, *change.reps, &definition) + ".");
}

}  // namespace

// Compares calendar days, not hours: a workout begun at 00:00 on the 24th is "yesterday" at 00:10
// on the 25th, though more than 24 hours have passed.
std::string sessionLabel(const WorkoutSession& session, Date now, const Calendar& calendar) {
  return session.name + " of " +
         Describe::dayWord(DayKey::key(session.startedAt, calendar), DayKey::key(now, calendar), calendar);
}

ChangeOutcome correctWorkout(std::string_view session, const WorkoutCorrection& correction, AppData& data, Date now,
                             const Calendar& calendar) {
  const std::size_t index = finishedSession(session, data);
  const std::string label = sessionLabel(data.sessions[index], now, calendar);
  if (std::holds_alternative<WorkoutCorrection::Remove>(correction.value)) return removeSession(index, label, data);

  // The changes are made on a copy and stored only when the correction passed every check.
  WorkoutSession changed = data.sessions[index];
  // Whatever is not a `Set` is taken for a `RemoveSet`, since `Remove` has returned already; a new
  // kind of correction needs its own branch here or `std::get` throws.
  ChangeOutcome outcome = std::holds_alternative<WorkoutCorrection::Set>(correction.value)
                              ? setValues(std::get<WorkoutCorrection::Set>(correction.value), changed, label)
                              : removeSet(std::get<WorkoutCorrection::RemoveSet>(correction.value), changed, label);
  data.sessions[index] = std::move(changed);
  return outcome;
}

}  // namespace kova::Changes
