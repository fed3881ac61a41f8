// The records of a workout as the document keeps it.
//
// A `WorkoutSession` holds its exercises in the order they are done; each `SessionExercise`
// holds the engine's prescription for it (phase, previous sets, headline, reason) and its
// `SessionSet`s. A set is done when `completedAt` is present; a workout is in progress while
// `finishedAt` is absent. The document keeps finished workouts in `sessions` and the one in
// progress in `activeSession`.
//
// Identities of workouts, exercises and sets are UUIDs: in JSON their 36-character text, which
// must read as a UUID and is kept and written in upper case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/base/json.h"
#include "core/training/engine_records.h"

namespace kova {

struct SessionSet {
  std::string id;                   // UUID
  std::optional<double> weight;     // kg; for a body-weight lift the load added (negative:
                                    // assistance)
  int64_t reps = 0;
  std::optional<SetTarget> target;  // the set the engine prescribed
  std::optional<Date> completedAt;  // when the set was logged as done; absent while open

  bool isDone() const { return completedAt.has_value(); }

  bool operator==(const SessionSet&) const = default;

  // "id" and "reps" required; "weight", "target" and "completedAt" may be absent or null.
  static SessionSet fromJSON(const json::Value& v);
  void writeJSON(json::Writer& w) const;
};

struct SessionExercise {
  std::string id;                   // UUID
  std::string exerciseID;           // id of the exercise in the catalogue
  std::vector<SessionSet> sets;     // in order
  int64_t restSeconds = 0;          // rest between sets
  SessionPhase phase;               // the engine's phase for this exercise
  std::vector<LoggedSet> previous;  // the sets logged for this exercise last time
  std::string headline;             // the prescription's one-line headline
  std::string reason;               // the prescription's explanation
  std::optional<bool> swappedOut;   // true once swapped out for another exercise

  // An exercise from every field but `swappedOut`, in field order.
  static SessionExercise make(std::string id, std::string exerciseID, std::vector<SessionSet> sets,
                              int64_t restSeconds, SessionPhase phase, std::vector<LoggedSet> previous,
                              std::string headline, std::string reason);

  // The sets that are done, in their order.
  std::vector<SessionSet> doneSets() const;

  bool operator==(const SessionExercise&) const = default;

  // Every key but "swappedOut" is required.
  static SessionExercise fromJSON(const json::Value& v);
  void writeJSON(json::Writer& w) const;
};

struct WorkoutSession {
  std::string id;                                // UUID
  std::optional<std::string> workoutID;          // the planned workout followed, if any
  std::string name;
  Date startedAt;
  std::optional<Date> finishedAt;                // absent while in progress
  std::vector<SessionExercise> exercises;        // in the order they are done
  std::optional<std::vector<std::string>> planned;    // exercise ids as planned at the start
  std::optional<std::vector<std::string>> structure;  // exercise ids standing for the
                                                      // structure

  // A workout from every field but `structure`, in field order.
  static WorkoutSession make(std::string id, std::optional<std::string> workoutID, std::string name,
                             Date startedAt, std::optional<Date> finishedAt,
                             std::vector<SessionExercise> exercises,
                             std::optional<std::vector<std::string>> planned);

  // Sets over all exercises, swapped-out ones included.
  std::size_t setCount() const;
  // Done sets over all exercises, swapped-out ones included.
  std::size_t doneSetCount() const;
  // (exercise index, set index) of the first set that is not done, scanning exercises and sets
  // in list order (swapped-out exercises are not skipped); none when every set is done or there
  // are no sets.
  std::optional<std::pair<std::size_t, std::size_t>> nextSet() const;
  // The same under the name the assistant's rules use.
  std::optional<std::pair<std::size_t, std::size_t>> nextSetPosition() const { return nextSet(); }

  bool operator==(const WorkoutSession&) const = default;

  // "id", "name", "startedAt" and "exercises" required; the others may be absent or null.
  static WorkoutSession fromJSON(const json::Value& v);
  void writeJSON(json::Writer& w) const;
};

// The workouts whose `startedAt` lies on the day with that key in the calendar, in stored
// order. The document's `AppData::sessionsOn` is this over its `sessions` (the active
// workout is not among them).
std::vector<WorkoutSession> sessionsOn(const std::vector<WorkoutSession>& sessions,
                                       const std::string& dayKey, const Calendar& calendar);

// One entry of the log of changes the outside assistant asked for.
struct ClaudeChange {
  std::string id;
  Date at;               // when the entry was made
  std::string text;      // the text of the change
  bool applied = false;  // the change was applied

  bool operator==(const ClaudeChange&) const = default;

  // Every key is required.
  static ClaudeChange fromJSON(const json::Value& v);
  void writeJSON(json::Writer& w) const;
};

}  // namespace kova
