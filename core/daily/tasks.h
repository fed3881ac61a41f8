// Day tasks: the work the user plans for each day.
//
// A task is planned on one day with a length in minutes and is done once ticked off. These
// rules add, remove, rename, tick off and reopen tasks, move them between days, set their
// planned minutes, reorder them, carry open tasks of past days forward, and hold the window of
// days a task may be planned on. Tasks are listed by increasing `order`, one numbering shared
// by the tasks of all days; day keys compare as text, which is the order of the days.
//
// Operations that can refuse throw a `Tasks::Refusal` before their first write, so a refused
// call leaves the document untouched; a task id the document does not hold is always the first
// refusal. Every write stamps the task's `modifiedAt` with `now`, which the sync merge keeps
// the newer copy by; a removal leaves the tombstone "task:" + id mapped to `now`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/base/errors.h"
#include "core/model/app_data.h"
#include "core/model/day_task.h"
#include "core/model/pomodoro.h"

namespace kova::Tasks {

// The refusal of a task edit; its message is the whole sentence the user reads.
class Refusal : public kova::Refusal {
 public:
  using kova::Refusal::Refusal;

  // Equal when the messages are equal.
  friend bool operator==(const Refusal& a, const Refusal& b) { return a.message() == b.message(); }
};

// Calendar days after today up to which a task may be planned.
inline constexpr int64_t daysAhead = 365;
// Characters kept of a task title.
inline constexpr std::size_t titleLength = 120;
// Tasks one day holds at most.
inline constexpr int64_t maxPerDay = 30;
// Planned minutes of a task: 5 minutes to 10 hours, both ends included.
inline constexpr Pomodoro::MinuteRange minutesRange{5, 600};
// Planned minutes callers give a task added without a length.
inline constexpr int64_t defaultMinutes = 60;
// The id of the Notion focus log row of a day's task list.
inline constexpr std::string_view notionRowID = "notion";

// The index in `tasks` of the first task with that id; refuses "There is no task "…"." otherwise.
std::size_t find(std::string_view id, const AppData& data);
// A copy of that task; refuses as `find`.
DayTask task(std::string_view id, const AppData& data);

// Whether a task may be planned on the day: both keys read as dates, the day key is in its
// canonical form ("2025-1-5" is not), it is today or later, and not after the day 365 calendar
// days after today.
bool checkDate(std::string_view dayKey, std::string_view todayKey, const Calendar& calendar);

// The largest `order` of all tasks of every day plus 1; 1 without tasks.
double nextOrder(const AppData& data);

// Adds a task on the day with the title cleaned to `titleLength` characters and the next
// order. Refuses, in this order: an empty title, minutes outside `minutesRange`, a day outside
// the date window, a day already holding `maxPerDay` tasks, and an open task of that day with
// the same title under Unicode case folding (a done one does not stand in the way). Returns
// the new task.
DayTask add(std::string_view title, int64_t minutes, std::string_view dayKey, AppData& data,
            Date now, const Calendar& calendar);

// Removes the task (the others keep their order) and writes its tombstone; returns it.
DayTask remove(std::string_view id, AppData& data, Date now);

// Gives the task the cleaned title (refused when empty) and stamps it, also when the title
// stays the same. Another task of the day may have the same title.
DayTask rename(std::string_view id, std::string_view title, AppData& data, Date now);

// Ticks the task off at `now` or reopens it; a task already in the asked state is returned
// unchanged. Returns the task after the call.
DayTask setDone(std::string_view id, bool done, AppData& data, Date now);

// Moves the task to the day, last on it (the next order, taken with the task on its new day).
// A task already on that day is returned unchanged. Refuses a day outside the date window and
// a day already holding `maxPerDay` tasks; the title is not checked.
DayTask move(std::string_view id, std::string_view dayKey, AppData& data, Date now,
             const Calendar& calendar);

// Plans `minutes` more (5…600) on top of the work already done on the task on days before
// `fromDay`: planned minutes = that worked time in whole minutes (rounded, halves away from
// zero) + minutes, which may exceed 600. Returns the changed task.
DayTask setMinutes(std::string_view id, int64_t minutes, std::string_view fromDay, AppData& data,
                   Date now);

// Puts the listed tasks (of any days) in the listed order among the order values they already
// hold: the k-th listed task takes the k-th smallest of those values, and only tasks whose
// value changes are stamped. When two of the values are equal, the listed tasks are instead
// numbered on from the largest order of the document (+1, +2, …) and all of them stamped.
// Refuses an id listed twice before any lookup, then the first unknown id. An empty list
// changes nothing.
void reorder(const std::vector<std::string>& ids, AppData& data, Date now);

// Moves every open task of a day before `dayKey` to `dayKey`, keeping its order; no per-day
// limit applies. True when at least one moved.
bool carryOver(std::string_view dayKey, AppData& data, Date now);

// The tasks, done or not, planned after the day that follows the moment's day, by day and
// within a day by increasing order.
std::vector<DayTask> later(const AppData& data, Date moment, const Calendar& calendar);

}  // namespace kova::Tasks
