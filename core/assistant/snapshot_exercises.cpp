#include "core/assistant/snapshot_exercises.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "core/assistant/snapshot_orders.h"
#include "core/assistant/snapshot_values.h"
#include "core/model/day_key.h"
#include "core/model/describe.h"
#include "core/training/exercise_library.h"
#include "core/workouts/session_summary.h"
#include "core/workouts/set_logging.h"
#include "core/workouts/workout_start.h"

namespace kova::Snapshot {

namespace {

std::string rangeText(const ClosedRange& range) {
  return std::to_string(range.lower) + "-" + std::to_string(range.upper);
}

std::string_view kindText(ExerciseKind kind) { return kind == ExerciseKind::isolation ? "isolation" : "compound"; }

std::string_view weightIs(const LoadMode& mode) {
  switch (mode.kind) {
    case LoadMode::Case::bodyweight: return "kg added";
    case LoadMode::Case::perHand: return "kg each";
    case LoadMode::Case::external: return "kg";
  }
  return "kg";
}

// A best set of one log entry, with its session's start.
struct Best {
  Date startedAt;
  Workouts::BestSet set;
};

nlohmann::json bestObject(const Best& best, const ExerciseDefinition& definition, const Calendar& calendar,
                          SetTexts& texts) {
  nlohmann::json entry = nlohmann::json::object();
  entry["date"] = DayKey::key(best.startedAt, calendar);
  entry["best_set"] = texts(best.set.set.weight, best.set.set.reps, &definition);
  entry["estimated_1rm_kg"] = oneDecimal(best.set.estimate);
  return entry;
}

// The sessions by ascending start, equal starts in stored order, without copying them.
std::vector<const WorkoutSession*> oldestFirst(const std::vector<WorkoutSession>& sessions) {
  std::vector<const WorkoutSession*> sorted;
  sorted.reserve(sessions.size());
  for (const WorkoutSession& session : sessions) sorted.push_back(&session);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const WorkoutSession* a, const WorkoutSession* b) { return olderSession(*a, *b); });
  return sorted;
}

}  // namespace

nlohmann::json exerciseDetails(const ExerciseDefinition& definition) {
  nlohmann::json secondary = nlohmann::json::array();
  for (Muscle muscle : definition.secondary) secondary.push_back(Describe::muscleName(muscle));
  nlohmann::json entry = nlohmann::json::object();
  entry["exercise_id"] = definition.id;
  entry["name"] = Describe::sentenceCase(definition.name);
  entry["primary_muscle"] = Describe::muscleName(definition.primary);
  entry["secondary_muscles"] = std::move(secondary);
  entry["equipment"] = displayName(definition.equipment);
  entry["kind"] = kindText(definition.kind);
  entry["rep_range"] = rangeText(definition.repRange);
  entry["rest_seconds"] = definition.restSeconds();
  entry["weight_is"] = weightIs(definition.loadMode);
  entry["how_to"] = definition.cues;
  entry["why_this_lift"] = definition.rationale;
  return entry;
}

nlohmann::json libraryEntry(const ExerciseDefinition& definition) {
  return {{"exercise_id", definition.id},
          {"name", Describe::sentenceCase(definition.name)},
          {"primary_muscle", Describe::muscleName(definition.primary)},
          {"equipment", displayName(definition.equipment)},
          {"kind", kindText(definition.kind)}};
}

std::map<std::string, std::vector<LiftLogEntry>, std::less<>> liftLogs(const std::vector<WorkoutSession>& sessions) {
  std::map<std::string, std::vector<LiftLogEntry>, std::less<>> logs;
  for (const WorkoutSession* session : oldestFirst(sessions)) {
    for (const SessionExercise& exercise : session->exercises) {
      auto found = logs.find(exercise.exerciseID);
      if (found == logs.end()) found = logs.emplace(exercise.exerciseID, std::vector<LiftLogEntry>{}).first;
      found->second.push_back(LiftLogEntry{session->startedAt, &exercise});
    }
  }
  return logs;
}

std::optional<nlohmann::json> exercise(std::string_view exerciseID, const AppData& data, const Calendar& calendar,
                                       Date now, double bodyWeight) {
  const ExerciseDefinition* definition = ExerciseLibrary::definition(exerciseID);
  if (definition == nullptr) return std::nullopt;
  std::vector<LiftLogEntry> log;
  for (const WorkoutSession* session : oldestFirst(data.sessions)) {
    for (const SessionExercise& entry : session->exercises) {
      if (entry.exerciseID == exerciseID) log.push_back(LiftLogEntry{session->startedAt, &entry});
    }
  }
  SetTexts texts;
  return exercise(*definition, log, Workouts::prescribe(definition->id, 3, data, now, calendar), data, calendar,
                  bodyWeight, texts);
}

nlohmann::json exercise(const ExerciseDefinition& definition, const std::vector<LiftLogEntry>& log,
                        const std::optional<SessionExercise>& next, const AppData& data, const Calendar& calendar,
                        double bodyWeight, SetTexts& texts) {
  nlohmann::json entry = exerciseDetails(definition);

  const auto stored = data.tunings.find(definition.id);
  const ExerciseTuning tuning = stored != data.tunings.end() ? stored->second : ExerciseTuning::defaults(definition);
  const std::string range = rangeText(tuning.repRange);
  entry["rep_range"] = range;
  nlohmann::json tuned = {{"rep_range", range}, {"load_step_kg", tuning.loadStep}, {"changed", stored != data.tunings.end()}};
  if (tuning.startingWeight) tuned["starting_weight_kg"] = *tuning.startingWeight;
  entry["tuning"] = std::move(tuned);

  entry["sessions_logged"] = static_cast<int64_t>(log.size());
  if (!log.empty()) {
    const LiftLogEntry& last = log.back();
    nlohmann::json sets = arrayOf(last.exercise->sets.size());
    for (const SessionSet& set : last.exercise->sets) {
      if (set.isDone()) sets.push_back(texts(set.weight, set.reps, &definition));
    }
    entry["last_done"] = DayKey::key(last.startedAt, calendar);
    entry["last_sets"] = std::move(sets);
  }

  std::vector<Best> bests;
  for (const LiftLogEntry& logged : log) {
    if (auto best = Workouts::bestSet(*logged.exercise, bodyWeight)) bests.push_back(Best{logged.startedAt, *best});
  }
  if (!bests.empty()) {
    const Best* top = &bests.front();
    for (const Best& best : bests) {
      if (best.set.estimate > top->set.estimate) top = &best;  // equal estimates keep the earliest
    }
    entry["best_set"] = texts(top->set.set.weight, top->set.set.reps, &definition);
    entry["best_set_date"] = DayKey::key(top->startedAt, calendar);
    entry["estimated_1rm_kg"] = oneDecimal(top->set.estimate);
  }
  constexpr std::size_t kHistory = 12;
  nlohmann::json history = arrayOf(std::min(bests.size(), kHistory));
  for (std::size_t i = bests.size() > kHistory ? bests.size() - kHistory : 0; i < bests.size(); ++i) {
    history.push_back(bestObject(bests[i], definition, calendar, texts));
  }
  entry["history"] = std::move(history);

  if (next) {
    nlohmann::json sets = nlohmann::json::array();
    for (const SessionSet& set : next->sets) sets.push_back(texts(set.weight, set.reps, &definition));
    entry["next_time"] = {{"headline", next->headline}, {"why", next->reason}, {"sets", std::move(sets)}};
  }
  return entry;
}

}  // namespace kova::Snapshot
