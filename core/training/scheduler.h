// Which workout comes next, when the coming training days fall, and how consistent the weeks
// were.
//
// The program's workouts run in rotation: the next workout is the one after the last workout
// done. When that workout would mostly hit muscles trained hard in the last 40 hours, the
// scheduler suggests a later workout of the rotation whose muscles are fresh. Finished sessions
// reach it as `SessionStamp`s (when, which workout, the sets each muscle received). It also lists
// the upcoming training dates with the workout that falls on each, and `Consistency` counts the
// streak and the rate of weeks that met their goal. Everything is a pure function of its
// arguments; `now` and the calendar come from the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/base/json.h"
#include "core/training/exercise.h"
#include "core/training/muscle.h"
#include "core/training/program.h"
#include "core/training/volume_ledger.h"

namespace kova {

// ---- TrainingMode ----

// The mode a training week is in. Written in JSON as its text.
enum class TrainingMode { normal, maintenance, paused };

// "normal", "maintenance", "paused".
std::string_view text(TrainingMode mode);
// "Building", "Maintenance", "Paused".
std::string_view title(TrainingMode mode);
// The case whose text is exactly `text`; none otherwise.
std::optional<TrainingMode> trainingModeFromText(std::string_view text);

namespace json {

template <>
struct Codec<TrainingMode> {
  static TrainingMode read(const Value& v);
  static void write(Writer& w, TrainingMode mode);
};

}  // namespace json

// ---- Records ----

// One finished session as the scheduler sees it.
struct SessionStamp {
  Date date;                             // when the session took place
  std::optional<std::string> workoutID;  // the program workout done; absent outside the program
  MuscleSets muscles;                    // the sets the session credited to each muscle

  bool operator==(const SessionStamp&) const = default;
};

// One training week.
struct WeekRecord {
  Date weekStart;
  int sessions = 0;  // done in the week
  int target = 0;    // planned for the week
  TrainingMode mode = TrainingMode::normal;

  // A normal week met its goal with at least max(target, 1) sessions, a maintenance week with
  // one; a paused week never does.
  bool metGoal() const;

  bool operator==(const WeekRecord&) const = default;
};

// The scheduler's answer.
struct WorkoutSuggestion {
  int workoutIndex = 0;                 // in the program's list of workouts
  std::vector<Muscle> recentlyTrained;  // its muscles trained in the last 40 hours, by text
  bool reordered = false;               // the suggestion skips ahead of the rotation

  bool operator==(const WorkoutSuggestion&) const = default;
};

namespace Scheduler {

// The window in which a muscle counts as recently trained: 40 hours.
inline constexpr int recentHours = 40;
inline constexpr double recentSeconds = recentHours * 3600.0;
// A muscle is recently trained when one session in the window gave it this many sets.
inline constexpr double recentSets = 2.0;
// A workout is fresh enough when at most this share of its primary muscles is recent.
inline constexpr double freshShare = 0.34;
// How many days past the starting day `upcoming` looks at, at most.
inline constexpr int upcomingScanDays = 400;

// One upcoming training date and the workout that falls on it.
struct UpcomingDate {
  Date date;  // the start of the day
  int workoutIndex = 0;

  bool operator==(const UpcomingDate&) const = default;
};

// The workout after the newest stamp (by date; equal dates count in the given order) whose
// workout is still in the program, wrapping around; 0 when no stamp names one, or without
// workouts.
int nextIndex(const std::vector<WorkoutPlan>& workouts, const std::vector<SessionStamp>& stamps);

// The muscles that one stamp dated within the 40 hours up to `now` (a stamp at `now` counts, one
// exactly 40 hours old does not, a later one does not) credited with 2 sets or more.
std::set<Muscle> recentlyTrainedMuscles(const std::vector<SessionStamp>& stamps, Date now);

// The share of the workout's primary muscles (one per exercise found in `library`, so a muscle
// may count twice) that are in `recent`; 0 when none is found or the index lies outside the
// workouts.
double overlap(std::size_t index, const std::vector<WorkoutPlan>& workouts,
               const ExerciseMap& library, const std::set<Muscle>& recent);

// The workout's primary muscles that are in `recent`, each once, in the order of their texts.
std::vector<Muscle> recentMuscles(std::size_t index, const std::vector<WorkoutPlan>& workouts,
                                  const ExerciseMap& library, const std::set<Muscle>& recent);

// The next workout of the rotation, unless more than 0.34 of its primary muscles were trained
// recently: then the first later workout of the rotation that is fresh enough, reordered; the
// rotation's choice when none is. Index 0 without workouts.
WorkoutSuggestion suggest(const std::vector<WorkoutPlan>& workouts,
                          const std::vector<SessionStamp>& stamps, Date now,
                          const ExerciseMap& library);

// The first `count` days from the day of `start` on (that day included, then at most 400 days
// after it) whose weekday (1 = Sunday … 7 = Saturday) is in `weekdays`, each as the start of the
// day in `calendar` with the workout index that falls on it: `next` on the first, then onward
// in rotation, always reduced into 0 … workoutCount − 1 (a negative `next` too). Empty for no
// weekdays, a count below 1 or no workouts.
std::vector<UpcomingDate> upcoming(const std::set<int>& weekdays, Date start, int count,
                                   int next, int workoutCount, const Calendar& calendar);

}  // namespace Scheduler

namespace Consistency {

// The weeks in a row, newest first, that met their goal, counted back from the week starting
// at `currentWeekStart`: later weeks and paused weeks are passed over, and so is the current week
// while it is still short; the first other week that missed its goal ends the count.
int streak(const std::vector<WeekRecord>& weeks, Date currentWeekStart);

// The share of the weeks that are not paused that met their goal; 0 when there are none.
double rate(const std::vector<WeekRecord>& weeks);

}  // namespace Consistency
}  // namespace kova

// Hashes over the fields in order.
template <>
struct std::hash<kova::SessionStamp> {
  std::size_t operator()(const kova::SessionStamp& stamp) const noexcept;
};
template <>
struct std::hash<kova::WeekRecord> {
  std::size_t operator()(const kova::WeekRecord& week) const noexcept;
};
template <>
struct std::hash<kova::WorkoutSuggestion> {
  std::size_t operator()(const kova::WorkoutSuggestion& suggestion) const noexcept;
};
