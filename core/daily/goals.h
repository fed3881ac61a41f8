// The goals of a day and how far the day got with them.
//
// Every day has three goals: minutes of deep work, whether it is a training day, and the time
// to be asleep by. They come from three layers, the last that is set winning: the settings, the
// snapshot frozen into a past day's record (so that changing the settings later does not
// rewrite the past), and the day's own plan. `DayStatus` measures a day against its goals: the
// deep work done (focus sessions plus minutes entered or imported), the workouts started that
// day and whether the user was asleep on time. Sleep is shown but never enters the progress.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/model/app_data.h"
#include "core/model/day_record.h"
#include "core/training/exercise.h"

namespace kova {

// The goals that hold for one day.
struct DayGoals {
  int64_t deepWorkMinutes = 0;
  bool training = false;
  int64_t sleepBy = 0;  // minutes after midnight

  bool operator==(const DayGoals&) const = default;
};

// What many days need at once, gathered in one pass: worked focus seconds and the number of
// workouts started, each under its day key.
struct DayIndex {
  std::map<std::string, double> focusSeconds;
  std::map<std::string, int64_t> workouts;
};

// One goal row of a day as the app shows it.
struct GoalLine {
  enum class Kind { deepWork, training };

  Kind kind = Kind::deepWork;
  std::string name;
  std::string done;
  std::string target;
  double fraction = 0;  // 0 … 1
  bool counts = false;  // the goal is in play that day
  std::string idle;     // shown when the goal is not in play

  // The kind's raw text, "deepWork" or "training": the row's identity.
  std::string_view id() const { return text(kind); }
  static std::string_view text(Kind kind);

  bool operator==(const GoalLine&) const = default;
};

// A day measured against its goals.
struct DayStatus {
  std::string key;
  double deepWorkMinutes = 0;  // done
  int64_t deepWorkGoal = 0;    // asked
  bool trainingPlanned = false;
  int64_t sessions = 0;        // workouts done
  bool sleepConfirmed = false; // asleep on time, or marked as met
  int64_t bedtimeGoal = 0;     // minutes after midnight

  // 1 without a goal, else done ÷ goal held at 1.
  double deepWorkFraction() const;
  // A goal above 0 reached within 0.01 minutes.
  bool deepWorkMet() const;
  bool hasDeepWorkGoal() const { return deepWorkGoal > 0; }
  bool trained() const { return sessions > 0; }
  // Training was planned, or a workout was done anyway.
  bool trainingCounts() const { return trainingPlanned || sessions > 0; }
  // The day asked nothing and nothing was done.
  bool isIdle() const { return deepWorkGoal <= 0 && !trainingPlanned && sessions == 0; }
  // The mean of the goals in play (the deep-work share from a goal of 1 minute on; training 1
  // or 0 when it counts); 0 when none is in play.
  double progress() const;
  bool isComplete() const { return progress() >= 0.9999; }
  // 100 when complete; otherwise progress × 100 rounded (halves away from zero) and held at 99,
  // so a day that is not complete never shows 100.
  int64_t percent() const;
  // The deep-work row, then the training row.
  std::vector<GoalLine> lines() const;

  bool operator==(const DayStatus&) const = default;
};

namespace Goals {

// Minutes a planned deep-work goal may hold.
inline constexpr ClosedRange deepWorkRange{0, 960};

// False before `Settings::startedOn` and for a key that is not a date; otherwise whether the
// weekday is one of `Settings::trainingWeekdays`.
bool isTrainingDay(const std::string& dayKey, const AppData& data, const Calendar& calendar);
// The record's frozen goals where it has them, the settings (and the weekday rule) elsewhere;
// the day's plan is not applied.
DayGoals goalSnapshot(const std::string& dayKey, const AppData& data, const Calendar& calendar);
// The snapshot with each field the day's plan sets replacing its goal.
DayGoals dayGoals(const std::string& dayKey, const AppData& data, const Calendar& calendar);
// A sleep-by time as minutes from the start of the day: 900 (15:00) or later is that evening,
// an earlier one lies after midnight and gains 1440.
int64_t bedtimeTarget(int64_t sleepByMinutes);
// The focus seconds of every day at `now` and the workouts started on every day.
DayIndex dayIndex(const AppData& data, Date now, const Calendar& calendar);
// The same, with `sessionDays` the day key of each of `AppData::sessions` in stored order, for a
// caller that has them already.
DayIndex dayIndex(const AppData& data, const std::vector<std::string>& sessionDays, Date now);
// The day measured against its goals. With an index the day's focus time and workouts are read
// from it; without one they are counted from the document. A bedtime is on time up to 15
// minutes after the target.
DayStatus dayStatus(const std::string& dayKey, const AppData& data, const Calendar& calendar, Date now,
                    const DayIndex* index = nullptr);
// "1h 30m deep work, training, sleep by 11pm": the deep work (or "no deep work" under 1
// minute), "training" or "rest day", and the 12-hour clock of the sleep-by time.
std::string daySummary(double deepWorkMinutes, bool training, int64_t sleepByMinutes);
// What `dayStatus` computes once it has found the day's record, its focus minutes and its
// workouts: for the views that walk many days in order and find these by walking too.
DayStatus statusOf(const std::string& dayKey, const DayRecord& record, double focusMinutes, int64_t workouts,
                   const AppData& data, const Calendar& calendar);
// Plans the day: each goal that differs from the snapshot is set in a new plan (deep work held
// to `deepWorkRange`, sleep-by reduced into one day). Nothing is written when the day has no
// plan and the new one sets nothing, or when the current plan sets the same three fields;
// otherwise the plan is stored with `modifiedAt` = now, even when it sets nothing (a plan
// cleared back to the snapshot stays, telling when it was cleared).
void planDay(int64_t deepWorkMinutes, bool training, int64_t sleepByMinutes, const std::string& dayKey,
             AppData& data, Date now, const Calendar& calendar);
// Stores the plan in the record, except that a plan setting nothing is not added to a record
// whose current plan (`current`) is none.
void setPlan(DayRecord& record, const DayPlan& plan, const std::optional<DayPlan>& current);
// Writes the day's snapshot: the settings' deep-work and bedtime goals and the weekday rule.
void freezeDay(const std::string& dayKey, AppData& data, const Calendar& calendar);
// Freezes the days before the given day (today), walking back at most 4000 days and stopping
// before `Settings::startedOn` and at the first day already frozen (its record has
// `trainingPlanned`). Nothing without `startedOn` or when the key is not a date; the given day
// itself keeps following the settings.
void freezeGoals(const std::string& todayKey, AppData& data, const Calendar& calendar);

}  // namespace Goals
}  // namespace kova
