/*
 * Finds what a change refers to by id or date and words it for messages. The lookups that must
 * succeed throw a Refusal naming the id or text, so a caller can use the result unchecked;
 * findSessionIndex answers none instead.
 */
#include "core/assistant/change_lookups.h"

#include "core/assistant/change_outcome.h"
#include "core/daily/tasks.h"
#include "core/model/day_key.h"
#include "core/model/describe.h"
#include "core/training/exercise_library.h"

namespace kova::Changes {

namespace {

using Describe::quoted;

}  // namespace

// The first match wins. The index holds only while the list of workouts keeps its order.
std::size_t workoutNamed(std::string_view id, const AppData& data) {
  const std::vector<WorkoutPlan>& workouts = data.program.workouts;
  for (std::size_t i = 0; i < workouts.size(); ++i) {
    if (workouts[i].id == id) return i;
  }
  std::string list;
  for (const WorkoutPlan& w : workouts) {
    if (!list.empty()) list += ", ";
    list += w.id + " (" + w.name + ")";
  }
  throw Refusal("The program has no workout " + quoted(id) + ". It has: " + list + ".");
}

// Never refuses: an unknown id is shown in quotes, so refusals can be worded with it.
std::string exerciseText(std::string_view id) {
  if (const ExerciseDefinition* d = ExerciseLibrary::definition(id)) return Describe::sentenceCase(d->name);
  return quoted(id);
}

const ExerciseDefinition& liftNamed(std::string_view id) {
  if (const ExerciseDefinition* d = ExerciseLibrary::definition(id)) return *d;
  throw Refusal("Kova has no lift " + quoted(id) + ".");
}

std::optional<std::size_t> findSessionIndex(std::string_view id, const WorkoutSession& session) {
  for (std::size_t i = 0; i < session.exercises.size(); ++i) {
    const SessionExercise& e = session.exercises[i];
    // A swapped-out exercise is passed over, and a later entry with the same id can still match.
    if (e.exerciseID == id && e.swappedOut != true) return i;
  }
  return std::nullopt;
}

std::size_t sessionIndex(std::string_view id, const WorkoutSession& session) {
  if (std::optional<std::size_t> i = findSessionIndex(id, session)) return *i;
  throw Refusal(exerciseText(id) + " is not in the workout in progress.");
}

std::string shortList(const std::vector<std::string>& ids) {
  std::string out;
  for (std::size_t i = 0; i < ids.size() && i < 4; ++i) {
    if (i > 0) out += ", ";
    out += exerciseText(ids[i]);
  }
  // Six ids give four names and " and 2 more"; the check keeps the unsigned subtraction from
  // wrapping.
  if (ids.size() > 4) out += " and " + std::to_string(ids.size() - 4) + " more";
  return out;
}

std::string dayKey(std::string_view text, const Calendar& calendar) {
  // Writing the date back must give the same text, which refuses any other spelling of a readable
  // day.
  if (std::optional<Date> day = DayKey::date(text, calendar); day && DayKey::key(*day, calendar) == text) {
    return std::string(text);
  }
  throw Refusal(quoted(text) + " is not a date.");
}

std::string planWindow(std::string_view text, std::string_view today, const Calendar& calendar) {
  std::string key = dayKey(text, calendar);
  // Today itself passes. The comparison relies on dayKey having settled the spelling.
  if (key < today) throw Refusal(key + " is over. A day can be planned from today on.");
  if (!Tasks::checkDate(key, today, calendar)) throw Refusal("A day can be planned up to a year ahead.");
  return key;
}

}  // namespace kova::Changes
