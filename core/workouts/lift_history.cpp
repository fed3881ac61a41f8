#include "core/workouts/lift_history.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "core/training/exercise_library.h"

namespace kova::Workouts {

std::optional<Date> latestDate(const std::vector<Date>& dates) {
  if (dates.empty()) return std::nullopt;
  Date latest = dates.front();
  for (Date d : dates) {
    if (d > latest) latest = d;
  }
  return latest;
}

std::optional<LoggedSet> loggedSet(const SessionSet& set) {
  if (!set.completedAt || !set.weight || set.reps <= 0) return std::nullopt;
  LoggedSet logged{*set.weight, static_cast<int>(std::min<int64_t>(set.reps, INT_MAX)), std::nullopt, false};
  if (set.target && set.reps < set.target->reps &&
      *set.weight >= set.target->weight.value_or(*set.weight) - 0.01) {
    logged.rir = 0;
  }
  return logged;
}

std::optional<ExerciseLog> exerciseLog(const SessionExercise& exercise, Date date) {
  ExerciseLog log{date, {}, exercise.phase};
  log.sets.reserve(exercise.sets.size());
  for (const SessionSet& set : exercise.sets) {
    if (std::optional<LoggedSet> logged = loggedSet(set)) log.sets.push_back(*logged);
  }
  if (log.sets.empty()) return std::nullopt;
  return log;
}

namespace {

// The sessions by `startedAt`, earliest first, equal ones in their order. The document appends
// sessions as they finish, so they are nearly always in order already and no sort is needed.
std::vector<const WorkoutSession*> chronological(const std::vector<WorkoutSession>& sessions) {
  std::vector<const WorkoutSession*> ordered;
  ordered.reserve(sessions.size());
  for (const WorkoutSession& s : sessions) ordered.push_back(&s);
  const auto earlier = [](const WorkoutSession* a, const WorkoutSession* b) { return a->startedAt < b->startedAt; };
  if (!std::is_sorted(ordered.begin(), ordered.end(), earlier)) {
    std::stable_sort(ordered.begin(), ordered.end(), earlier);
  }
  return ordered;
}

bool hasDoneSet(const SessionExercise& exercise) {
  return std::any_of(exercise.sets.begin(), exercise.sets.end(), [](const SessionSet& s) { return s.isDone(); });
}

}  // namespace

std::vector<ExerciseLog> history(std::string_view exerciseID, const std::vector<WorkoutSession>& sessions) {
  std::vector<ExerciseLog> logs;
  for (const WorkoutSession* session : chronological(sessions)) {
    for (const SessionExercise& exercise : session->exercises) {
      if (exercise.exerciseID != exerciseID) continue;
      if (std::optional<ExerciseLog> log = exerciseLog(exercise, session->startedAt)) logs.push_back(std::move(*log));
    }
  }
  return logs;
}

std::optional<int> daysSinceTrained(Muscle muscle, const std::vector<WorkoutSession>& sessions, Date now,
                                    const Calendar& calendar) {
  const std::map<Muscle, Date> latest = lastTrained({muscle}, sessions);
  return daysSince(latest.empty() ? std::nullopt : std::optional<Date>(latest.begin()->second), now, calendar);
}

std::map<std::string, std::vector<ExerciseLog>, std::less<>> histories(const std::set<std::string, std::less<>>& exerciseIDs,
                                                                      const std::vector<WorkoutSession>& sessions) {
  std::map<std::string, std::vector<ExerciseLog>, std::less<>> logs;
  // Each exercise finds its lift's log through a hashed index: a caller may ask for every lift
  // ever done.
  std::unordered_map<std::string_view, std::vector<ExerciseLog>*> wanted(exerciseIDs.size());
  for (const std::string& id : exerciseIDs) wanted.emplace(id, &logs[id]);
  for (const WorkoutSession* session : chronological(sessions)) {
    for (const SessionExercise& exercise : session->exercises) {
      const auto found = wanted.find(exercise.exerciseID);
      if (found == wanted.end()) continue;
      if (std::optional<ExerciseLog> log = exerciseLog(exercise, session->startedAt)) found->second->push_back(std::move(*log));
    }
  }
  return logs;
}

std::map<Muscle, Date> lastTrained(const std::set<Muscle>& muscles, const std::vector<WorkoutSession>& sessions) {
  std::map<Muscle, Date> latest;
  if (muscles.empty()) return latest;
  // Newest sessions are usually last: walking back, once every muscle has a date, a session no
  // later than the earliest of them cannot change the answer and is passed over unread.
  std::optional<Date> settled;
  for (auto it = sessions.rbegin(); it != sessions.rend(); ++it) {
    const WorkoutSession& session = *it;
    if (settled && session.startedAt <= *settled) continue;
    bool changed = false;
    for (const SessionExercise& exercise : session.exercises) {
      const ExerciseDefinition* definition = ExerciseLibrary::definition(exercise.exerciseID);
      if (definition == nullptr || muscles.count(definition->primary) == 0) continue;
      const auto known = latest.find(definition->primary);
      if (known != latest.end() && session.startedAt <= known->second) continue;
      if (!hasDoneSet(exercise)) continue;
      latest[definition->primary] = session.startedAt;
      changed = true;
    }
    if (changed && latest.size() == muscles.size()) {
      settled = std::min_element(latest.begin(), latest.end(), [](const auto& a, const auto& b) {
                  return a.second < b.second;
                })->second;
    }
  }
  return latest;
}

std::optional<int> daysSince(std::optional<Date> last, Date now, const Calendar& calendar) {
  if (!last) return std::nullopt;
  const long long days = calendar.daysBetween(calendar.startOfDay(*last), calendar.startOfDay(now));
  return static_cast<int>(std::clamp<long long>(days, 0, INT_MAX));
}

}  // namespace kova::Workouts
