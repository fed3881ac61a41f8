/*
 * Turns a catalogue lift and its training log into the entries the assistant reads. The log is a
 * list of pointers into the stored sessions, oldest first, made for every lift at once by
 * `liftLogs` or for a single lift by the `exercise` overload that takes an id. `entryWithoutNext`
 * starts from `exerciseDetails`, puts the tuned range over the catalogue's and adds the tuning,
 * the last sets and the best sets; the two `Node` overloads of `exercise` then add the
 * prescription. Nodes live in an arena, so the overloads returning JSON convert them before that
 * arena goes away.
 */
#include "core/assistant/snapshot_exercises.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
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

// The switch has no default label, so a compiler that checks enum switches can point out a kind
// left unhandled. The return after it covers a value outside the three and reads as plain "kg".
std::string_view weightIs(const LoadMode& mode) {
  switch (mode.kind) {
    case LoadMode::Case::bodyweight: return "kg added";
    case LoadMode::Case::perHand: return "kg each";
    case LoadMode::Case::external: return "kg";
  }
  return "kg";
}

// The best set of one log entry, with the entry.
struct Best {
  // Points into the log the entry was found in, and `at.index` counts within the sets of that same
  // exercise. Both hold only while the log and the sessions stay unchanged.
  const LiftLogEntry* logged;
  Workouts::BestSetAt at;

  const SessionSet& set() const { return logged->exercise->sets[at.index]; }
};

// The day key of the entry's session.
std::string dayOf(const LiftLogEntry& logged, const Calendar& calendar) {
  // A key gathered with the log saves the calendar work. It must have been made with the same
  // calendar, or one lift's dates would depend on how its log was built. A session running past
  // midnight belongs to the day it started.
  return logged.day ? *logged.day : DayKey::key(logged.startedAt, calendar);
}

Node bestObject(const Best& best, const ExerciseDefinition& definition, const Calendar& calendar, SetTexts& texts) {
  Node entry = Node::object(texts.arena(), 3);
  entry.set("date", dayOf(*best.logged, calendar));
  entry.set("best_set", texts(best.set().weight, best.set().reps, &definition));
  entry.set("estimated_1rm_kg", oneDecimal(best.at.estimate));
  return entry;
}

// The sessions by ascending start, equal starts in stored order, without copying them.
std::vector<const WorkoutSession*> oldestFirst(const std::vector<WorkoutSession>& sessions) {
  std::vector<const WorkoutSession*> sorted;
  sorted.reserve(sessions.size());
  for (const WorkoutSession& session : sessions) sorted.push_back(&session);
  // The sort has to be stable: the last entry of a log is taken as the latest, and the first of
  // equal estimates as the best, so sessions with equal starts need a fixed order.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const WorkoutSession* a, const WorkoutSession* b) { return olderSession(*a, *b); });
  return sorted;
}

// The lift logs, with the day keys of the sessions when given.
std::map<std::string, std::vector<LiftLogEntry>, std::less<>> logsOf(const std::vector<WorkoutSession>& sessions,
                                                                     const std::vector<std::string>* sessionDays) {
  // Every entry finds its lift's log through a hashed index; the few logs go into the map at the end.
  std::unordered_map<std::string_view, std::vector<LiftLogEntry>> byID;
  // The views used as keys in `byID` point at the ids inside `sessions`, which stay in place
  // during the walk. The map returned owns copies of them.
  for (const WorkoutSession* session : oldestFirst(sessions)) {
    // The walk goes by start, but the day keys are in stored order. The session's address less the
    // start of the vector gives its stored position, so `sessionDays` needs a key for every
    // session.
    const std::string* day = sessionDays ? &(*sessionDays)[static_cast<std::size_t>(session - sessions.data())] : nullptr;
    for (const SessionExercise& exercise : session->exercises) {
      byID[exercise.exerciseID].push_back(LiftLogEntry{session->startedAt, &exercise, day});
    }
  }
  std::map<std::string, std::vector<LiftLogEntry>, std::less<>> logs;
  for (auto& [id, log] : byID) logs.emplace(id, std::move(log));
  return logs;
}

}  // namespace

nlohmann::json exerciseDetails(const ExerciseDefinition& definition) {
  return nlohmannOf([&](std::pmr::memory_resource& arena) { return exerciseDetails(definition, arena); });
}

Node exerciseDetails(const ExerciseDefinition& definition, std::pmr::memory_resource& arena) {
  Node secondary = Node::array(arena, definition.secondary.size());
  for (Muscle muscle : definition.secondary) secondary.push(Describe::muscleName(muscle));
  // Room for the keys `exercise` adds to the details.
  Node entry = Node::object(arena, 20);
  // Eleven keys are set here. `exercise` can add nine more, from "tuning" to "next_time", which
  // makes the 20 there is room for; "rep_range" is set again and takes no new place.
  entry.set("exercise_id", definition.id);
  entry.set("name", Describe::sentenceCase(definition.name));
  entry.set("primary_muscle", Describe::muscleName(definition.primary));
  entry.set("secondary_muscles", secondary);
  entry.set("equipment", displayName(definition.equipment));
  entry.set("kind", kindText(definition.kind));
  entry.set("rep_range", rangeText(definition.repRange));
  entry.set("rest_seconds", definition.restSeconds());
  entry.set("weight_is", weightIs(definition.loadMode));
  entry.set("how_to", definition.cues);
  entry.set("why_this_lift", definition.rationale);
  return entry;
}

nlohmann::json libraryEntry(const ExerciseDefinition& definition) {
  return nlohmannOf([&](std::pmr::memory_resource& arena) { return libraryEntry(definition, arena); });
}

Node libraryEntry(const ExerciseDefinition& definition, std::pmr::memory_resource& arena) {
  Node entry = Node::object(arena, 5);
  entry.set("exercise_id", definition.id);
  entry.set("name", Describe::sentenceCase(definition.name));
  entry.set("primary_muscle", Describe::muscleName(definition.primary));
  entry.set("equipment", displayName(definition.equipment));
  entry.set("kind", kindText(definition.kind));
  return entry;
}

std::map<std::string, std::vector<LiftLogEntry>, std::less<>> liftLogs(const std::vector<WorkoutSession>& sessions) {
  return logsOf(sessions, nullptr);
}

std::map<std::string, std::vector<LiftLogEntry>, std::less<>> liftLogs(const std::vector<WorkoutSession>& sessions,
                                                                       const std::vector<std::string>& sessionDays) {
  return logsOf(sessions, &sessionDays);
}

std::optional<nlohmann::json> exercise(std::string_view exerciseID, const AppData& data, const Calendar& calendar,
                                       Date now, double bodyWeight) {
  const ExerciseDefinition* definition = ExerciseLibrary::definition(exerciseID);
  if (definition == nullptr) return std::nullopt;
  // With one lift wanted, the sessions are filtered instead of building every log. The order is
  // that of `liftLogs`, and the entries carry no day key, so `dayOf` works it out.
  std::vector<LiftLogEntry> log;
  for (const WorkoutSession* session : oldestFirst(data.sessions)) {
    for (const SessionExercise& entry : session->exercises) {
      if (entry.exerciseID == exerciseID) log.push_back(LiftLogEntry{session->startedAt, &entry});
    }
  }
  // Holds the arena of the node made below, so the conversion to JSON has to happen before this
  // goes out of scope.
  SetTexts texts;
  return nlohmann::json(exercise(*definition, log, Workouts::prescribe(definition->id, 3, data, now, calendar), data,
                                 calendar, bodyWeight, texts));
}

namespace {

// The entry of `exercise` up to "history", without "next_time".
Node entryWithoutNext(const ExerciseDefinition& definition, const std::vector<LiftLogEntry>& log, const AppData& data,
                      const Calendar& calendar, double bodyWeight, SetTexts& texts) {
  std::pmr::memory_resource& arena = texts.arena();
  Node entry = exerciseDetails(definition, arena);

  const auto stored = data.tunings.find(definition.id);
  const ExerciseTuning tuning = stored != data.tunings.end() ? stored->second : ExerciseTuning::defaults(definition);
  const std::string range = rangeText(tuning.repRange);
  entry.set("rep_range", range);
  Node tuned = Node::object(arena);
  tuned.set("rep_range", range);
  tuned.set("load_step_kg", tuning.loadStep);
  // Tells whether a tuning is stored, not whether it differs from the defaults.
  tuned.set("changed", stored != data.tunings.end());
  if (tuning.startingWeight) tuned.set("starting_weight_kg", *tuning.startingWeight);
  entry.set("tuning", tuned);

  // Counts appearances of the lift, not sessions: a session listing it twice adds two, and an
  // entry with no done set still adds one.
  entry.set("sessions_logged", static_cast<int64_t>(log.size()));
  if (!log.empty()) {
    const LiftLogEntry& last = log.back();
    // Sized for every set though undone ones are skipped, so "last_sets" can be an empty array
    // beside a "last_done" date.
    Node sets = Node::array(arena, last.exercise->sets.size());
    for (const SessionSet& set : last.exercise->sets) {
      if (set.isDone()) sets.push(texts(set.weight, set.reps, &definition));
    }
    entry.set("last_done", dayOf(last, calendar));
    entry.set("last_sets", sets);
  }

  std::vector<Best> bests;
  // Entries without a best set drop out here and the rest keep the log's order, so `bests` runs
  // oldest first and can be shorter than the log.
  for (const LiftLogEntry& logged : log) {
    if (auto best = Workouts::bestSetAt(*logged.exercise, &definition, bodyWeight)) bests.push_back(Best{&logged, *best});
  }
  if (!bests.empty()) {
    const Best* top = &bests.front();
    for (const Best& best : bests) {
      if (best.at.estimate > top->at.estimate) top = &best;  // equal estimates keep the earliest
    }
    entry.set("best_set", texts(top->set().weight, top->set().reps, &definition));
    entry.set("best_set_date", dayOf(*top->logged, calendar));
    entry.set("estimated_1rm_kg", oneDecimal(top->at.estimate));
  }
  constexpr std::size_t kHistory = 12;
  Node history = Node::array(arena, std::min(bests.size(), kHistory));
  // With 13 bests the loop starts at 1 and writes 12, leaving out the oldest. The comparison comes
  // first because the sizes are unsigned: 5 less 12 would wrap to a huge index and leave the
  // history empty. The best set above was searched in all of `bests`, so it may be older than
  // anything in the history.
  for (std::size_t i = bests.size() > kHistory ? bests.size() - kHistory : 0; i < bests.size(); ++i) {
    history.push(bestObject(bests[i], definition, calendar, texts));
  }
  entry.set("history", history);
  return entry;
}

Node nextTime(const std::string& headline, const std::string& reason, Node sets, std::pmr::memory_resource& arena) {
  Node next = Node::object(arena, 3);
  next.set("headline", headline);
  next.set("why", reason);
  next.set("sets", sets);
  return next;
}

}  // namespace

Node exercise(const ExerciseDefinition& definition, const std::vector<LiftLogEntry>& log,
              const std::optional<SessionExercise>& next, const AppData& data, const Calendar& calendar,
              double bodyWeight, SetTexts& texts) {
  Node entry = entryWithoutNext(definition, log, data, calendar, bodyWeight, texts);
  if (next) {
    Node sets = Node::array(texts.arena(), next->sets.size());
    // These sets are targets, so they are written without asking whether they are done, unlike
    // "last_sets".
    for (const SessionSet& set : next->sets) sets.push(texts(set.weight, set.reps, &definition));
    entry.set("next_time", nextTime(next->headline, next->reason, sets, texts.arena()));
  }
  return entry;
}

Node exercise(const ExerciseDefinition& definition, const std::vector<LiftLogEntry>& log, const Prescription* next,
              const AppData& data, const Calendar& calendar, double bodyWeight, SetTexts& texts) {
  Node entry = entryWithoutNext(definition, log, data, calendar, bodyWeight, texts);
  if (next != nullptr) {
    Node sets = Node::array(texts.arena(), next->sets.size());
    for (const SetTarget& target : next->sets) {
      // A target does not hold the weight to show as it stands. `openWeight` gives the one the set
      // would open with, which keeps this text equal to that of the overload taking a built
      // exercise.
      sets.push(texts(Workouts::openWeight(target, definition), target.reps, &definition));
    }
    entry.set("next_time", nextTime(next->headline, next->reason, sets, texts.arena()));
  }
  return entry;
}

}  // namespace kova::Snapshot
