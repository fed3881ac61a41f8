// The user's settings.
//
// `Settings` holds the user's choices and goals: the daily deep-work goal, the training
// weekdays and session length, the bedtime, the body weight, the Notion database to import deep
// work from, the assistant's permission, pomodoro lengths, food targets, the coach's memory and
// the shield's time limits. Every field has a default and reading is lenient (an absent or null
// key takes its default), so a document written before a field existed still loads. Nothing is
// checked or clamped here: limits belong to the rules that make the edits.
//
// Units: minutes as named, times of day in minutes after midnight, weights in kg, energy in
// kcal, macros in grams, weekdays 1 = Sunday … 7 = Saturday.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "core/base/json.h"
#include "core/model/coach_state.h"
#include "core/model/pomodoro.h"

namespace kova {

struct Settings {
  // The Notion database deep work is imported from when the user names none.
  static constexpr std::string_view defaultNotionDatabaseID = "3c9e5b0a7d2f4e18b6a1c4d7e9f20b35";

  std::string name;
  int64_t deepWorkGoalMinutes = 180;
  std::set<int64_t> trainingWeekdays{2, 4, 6};  // Monday, Wednesday, Friday
  int64_t sessionMinutes = 60;
  int64_t bedtimeMinutes = 1320;  // 22:00; goals of 899 or less lie after the next midnight
  double bodyweight = 75.0;       // kg
  std::string notionDatabaseID{defaultNotionDatabaseID};
  std::optional<std::string> startedOn;  // day key of the first day of the plan
  bool hasOnboarded = false;
  bool claudeCanChange = true;
  std::optional<int64_t> pomodoroWorkMinutes;  // absent means 25
  std::optional<int64_t> pomodoroRestMinutes;  // absent means 5
  std::optional<int64_t> calorieTarget;        // kcal
  std::optional<int64_t> proteinTarget;        // g
  std::optional<int64_t> carbTarget;           // g
  std::optional<int64_t> fatTarget;            // g
  std::optional<double> goalWeight;            // kg
  std::optional<CoachState> coach;
  int64_t breakWaitSeconds = 20;
  int64_t longestBreakMinutes = 15;
  int64_t longestVacationDays = 7;

  // Settings from the fields `name` … `claudeCanChange`, in field order; every later field
  // starts absent or at its default.
  static Settings make(std::string name, int64_t deepWorkGoalMinutes, std::set<int64_t> trainingWeekdays,
                       int64_t sessionMinutes, int64_t bedtimeMinutes, double bodyweight,
                       std::string notionDatabaseID, std::optional<std::string> startedOn,
                       bool hasOnboarded, bool claudeCanChange);

  // The pomodoro a new pomodoro session starts with: `Pomodoro::fromMinutes` of the work
  // minutes (25 when absent) and rest minutes (5 when absent).
  Pomodoro pomodoro() const;
  // Stores given lengths: a work length of 25 (rest: 5) clears its field, any other is stored
  // held to 5…90 (rest: 1…30); the default is recognised before holding. An absent argument
  // leaves its field unchanged.
  void setPomodoro(std::optional<int64_t> workMinutes, std::optional<int64_t> restMinutes);
  // "Sleep by " and the 12-hour clock text of `bedtimeMinutes` ("Sleep by 10pm").
  std::string sleepByText() const;

  // Member-wise over all 21 fields; the weekdays compare as sets.
  bool operator==(const Settings&) const = default;

  // Lenient: each of the 21 keys is read only when present and not null; a present key of the
  // wrong form is a DecodeError. Repeated weekdays collapse; an empty array stays empty.
  static Settings fromJSON(const json::Value& v);
  // The twelve non-optional keys always, the nine optional ones only when present, in field
  // order.
  void writeJSON(json::Writer& w) const;

  // The same from and to JSON text.
  static Settings decode(std::string_view jsonText);
  std::string encode() const;
};

}  // namespace kova
