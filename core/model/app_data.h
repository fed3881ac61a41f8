// The app's one data document.
//
// `AppData` holds everything the user keeps: settings, the training program, finished workouts
// and the one in progress, the record of each day, lift tunings, the assistant's change log,
// tasks, focus sessions, meals and favourites, the tombstones of deleted records and the shield.
// It is a plain value: the rules of the other folders read it and change copies of it, and the
// caller keeps a copy only when its operation succeeds.
//
// JSON: one object with the fields below as keys, written in field order; only
// `activeSession` is left out when absent, every list and map is written even when empty.
// Reading is lenient: a key that is absent or null takes the default of its field (a document
// without "version" is version 1, a missing program is built from the settings read), unknown
// keys are ignored, and a present key of the wrong form, or a record inside it that lacks a
// required key, fails the whole read. Reading does not migrate: `migrate` is the caller's next
// step. Version 3 is current; a document from a newer system keeps its higher version.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/base/json.h"
#include "core/model/body_weight.h"
#include "core/model/day_record.h"
#include "core/model/day_records.h"
#include "core/model/day_task.h"
#include "core/model/focus_session.h"
#include "core/model/meal.h"
#include "core/model/settings.h"
#include "core/model/task_rows.h"
#include "core/model/workout_session.h"
#include "core/training/engine_records.h"
#include "core/training/exercise.h"
#include "core/training/program.h"
#include "core/variro/variro.h"

namespace kova {

using TuningMap = std::map<std::string, ExerciseTuning>;  // exercise id → tuning
using TombstoneMap = std::map<std::string, Date>;         // tombstone key → time of deletion

struct AppData {
  // The version this system writes and `migrate` brings older documents to.
  static constexpr int64_t currentVersion = 3;

  // A default-made document is a fresh start as `make(Settings{})` gives it: version 3, the
  // default settings, the default program for them, empty collections and the default shield.
  int64_t version = currentVersion;
  Settings settings;
  Program program = defaultProgram(settings);
  std::vector<WorkoutSession> sessions;       // finished workouts, in stored order
  std::optional<WorkoutSession> activeSession;  // the workout in progress
  DayMap days;                                 // day key → the day's record
  TuningMap tunings;
  std::vector<ClaudeChange> claudeLog;         // the assistant's change log
  std::vector<DayTask> tasks;
  std::vector<FocusSession> focusSessions;
  std::vector<Meal> meals;
  std::vector<FavoriteMeal> favoriteMeals;
  TombstoneMap deleted;
  Variro variro;                               // the default shield: the two default lists

  // The program a document gets when it has none: the planner's program for the number of
  // training weekdays in the settings (at least 1), over all six kinds of equipment, with the
  // balanced preference and the whole built-in catalogue.
  static Program defaultProgram(const Settings& settings);

  // A fresh document of version 3 with the given parts (the default program for `settings`
  // when `program` is absent) and everything else empty or default.
  static AppData make(Settings settings, std::optional<Program> program = std::nullopt,
                      std::vector<WorkoutSession> sessions = {},
                      std::optional<WorkoutSession> activeSession = std::nullopt, DayMap days = {},
                      TuningMap tunings = {});

  // Brings a document read at an older version to version 3 in place: version 2 just takes
  // the new number; version 1 or less (or no version key) first ticks off the old tasks whose
  // ended focus sessions reached their planned time (`Tasks::migrate`). True when the version
  // was below 3; a document at version 3 or above is left as it is. Never fails.
  bool migrate();
  // The same step under the name the sync merge uses.
  bool upgrade() { return migrate(); }

  // The tuning stored for the exercise's id, or its default tuning (`ExerciseTuning::defaults`),
  // which is not stored.
  ExerciseTuning tuning(const ExerciseDefinition& exercise) const;

  // Every field, in field order: lists element by element, maps by key set and values (so
  // the order of "days" in a JSON text does not matter, the order of "tasks" does), doubles by
  // value (a NaN equals nothing), points in time exactly.
  bool operator==(const AppData&) const = default;
  static bool equals(const AppData& a, const AppData& b) { return a == b; }

  // ---- Per-day operations: those of day_records.h over `days` ----

  // The day's record, or the empty record; nothing is stored.
  DayRecord record(const std::string& dayKey) const { return DayRecords::record(days, dayKey); }
  // Changes the day's record; a day whose record becomes empty leaves `days`.
  void updateDay(const std::string& dayKey, const std::function<void(DayRecord&)>& change) {
    DayRecords::updateDay(days, dayKey, change);
  }
  void setBodyWeight(const std::string& dayKey, double kg) { DayRecords::setBodyWeight(days, dayKey, kg); }
  void logNight(const std::string& dayKey, std::optional<double> hoursAsleep,
                std::optional<double> bedtimeMinutes) {
    DayRecords::logNight(days, dayKey, hoursAsleep, bedtimeMinutes);
  }
  // The day's goal snapshots from the given settings and training flag.
  void snapshotGoals(const std::string& dayKey, const Settings& goals, bool training) {
    DayRecords::snapshotGoals(days, dayKey, goals, training);
  }
  // The same under the name the assistant's rules use.
  void writeGoalSnapshot(const std::string& dayKey, const Settings& goals, bool training) {
    snapshotGoals(dayKey, goals, training);
  }
  void fillDemo(const std::string& dayKey, const DemoDay& day, uint64_t& generator) {
    DayRecords::fillDemo(days, dayKey, day, generator);
  }
  // The finished workouts started on that day in the calendar, in stored order (the workout in
  // progress is not among them).
  std::vector<WorkoutSession> sessionsOn(const std::string& dayKey, const Calendar& calendar) const {
    return kova::sessionsOn(sessions, dayKey, calendar);
  }

  // ---- JSON ----

  // Lenient reading as described above; DecodeError on a malformed present key.
  static AppData fromJSON(const json::Value& v);
  // One key per field, in field order; EncodeError for a number JSON cannot hold.
  void writeJSON(json::Writer& w) const;

  // The same from and to JSON text (compact).
  static AppData decode(std::string_view jsonText);
  // The same; a string with room past its end is read in place (json::Document::parse).
  static AppData decode(const std::string& jsonText);
  static AppData decode(const char* jsonText) { return decode(std::string_view(jsonText)); }
  std::string encode() const;
};

namespace Tasks {
// The task migration over the document: `migrate(data.tasks, data.focusSessions)`.
void migrate(AppData& data);
}  // namespace Tasks

namespace BodyWeight {
// The body-weight rules of body_weight.h over the document's `days` and `settings`.
std::optional<Weighing> latest(const AppData& data);
void adoptLatest(AppData& data);
bool log(const std::string& day, double kg, AppData& data);
}  // namespace BodyWeight

}  // namespace kova
