// The snapshot's calendar days: a day's status, its entry, and its plan.
//
// The snapshot describes days in three places: "today", every entry of "days" (each day with
// data) and every entry of "upcoming" (today and the following days). They are made of the
// pieces here: the day's status (its goals and what was done against them), the day entry
// `day` used by "today" and "days", and `addPlan`, which adds the weekday, the bedtime goal and
// the day's own plan to an entry (used by `day` and directly by "upcoming"). All of them only
// read the document.
#pragma once

#include <functional>
#include <map>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/assistant/snapshot_tree.h"
#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/daily/goals.h"
#include "core/daily/nutrition.h"
#include "core/model/app_data.h"

namespace kova::Snapshot {

// The day measured against its goals (`Goals::dayGoals`): the index's focus seconds ÷ 60 plus
// the record's deep-work minutes, the index's workouts, and sleep confirmed when the record says
// so or its bedtime is no later than the sleep-by time + 15 minutes (a sleep-by before 15:00
// counts after midnight).
DayStatus dayStatus(const std::string& dayKey, const AppData& data, const DayIndex& index,
                    const Calendar& calendar);

// The day entry of a status: "date", "goal_level_percent", "goal_reached", "deep_work_minutes",
// "deep_work_goal_minutes", "training_planned", "training_sessions" and
// "sleep_goal_confirmed" always; what `addPlan` adds; then, each only when the day has it,
// "workouts" (names of the finished sessions started that day, stored order),
// "deep_work_by_task" (the day's focus sessions grouped by exact title in the order the titles
// first appear, each session counted to its end, else its pause, else `now`, pomodoro rests left
// out, the minutes summed before rounding), "deep_work_from_notion_minutes", "nutrition" (from
// `totals`), the three flashcard keys (only with cards above 0), "body_weight_kg" and
// "asleep_hours" (reals to one decimal) and "bedtime".
nlohmann::json day(const DayStatus& status, const AppData& data,
                   const std::map<std::string, NutritionTotals>& totals, Date now, const Calendar& calendar);

// What the entries of many days read from the document's lists, gathered in one walk over each
// instead of one per day: the finished sessions under the day key of their start, and the focus
// sessions under their `day`, each in stored order. It points into the document it was made of,
// which must outlive it.
struct DayLists {
  std::map<std::string, std::vector<const WorkoutSession*>, std::less<>> sessions;
  std::map<std::string, std::vector<const FocusSession*>, std::less<>> focusSessions;

  static DayLists of(const AppData& data, const Calendar& calendar);
  // The same with the day key of each stored session given, in stored order, and only the days
  // on or after `since`.
  static DayLists of(const AppData& data, const std::vector<std::string>& sessionDays, std::string_view since = {});
};

// `day`, reading the day's sessions and focus sessions from `lists` (made of the same document).
nlohmann::json day(const DayStatus& status, const AppData& data,
                   const std::map<std::string, NutritionTotals>& totals, Date now, const Calendar& calendar,
                   const DayLists& lists);
// The same, as a node in the arena.
Node day(const DayStatus& status, const AppData& data, const std::map<std::string, NutritionTotals>& totals, Date now,
         const Calendar& calendar, const DayLists& lists, std::pmr::memory_resource& arena);

// Adds to the entry: "weekday" (the English name of the key's weekday) when the key reads as a
// date; "bedtime_goal" (clock text of the status's goal) always; and "planned" when the day's
// plan sets at least one goal, holding only the goals it sets ("deep_work_minutes", "training",
// "sleep_by").
void addPlan(const std::string& dayKey, const DayStatus& status, const AppData& data, const Calendar& calendar,
             nlohmann::json& entry);
// The same, to an object node.
void addPlan(const std::string& dayKey, const DayStatus& status, const AppData& data, const Calendar& calendar,
             Node& entry);

}  // namespace kova::Snapshot
