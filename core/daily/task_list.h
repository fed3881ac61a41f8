// The task list of a day: its rows, built from the tasks and focus sessions of the document.
//
// The app's task list and the assistant's snapshot read these rows; the row type, its short
// texts and the group title are in core/model/task_rows.h. Reading only: nothing is changed and
// nothing refuses.
#pragma once

#include <string_view>
#include <vector>

#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/model/app_data.h"
#include "core/model/task_rows.h"

namespace kova::Tasks {

// The rows of the listed day, in this order:
//   1. the Notion focus log (id "notion", done, `spent` = the day record's `deepWorkMinutes`)
//      when the day is today or earlier and those minutes are above 0;
//   2. one row of untracked work per bundle of the day's sessions that are not on a task of
//      that day, bundled by their task id or else "title:" + their title (id "work:" + that
//      key), by the bundle's earliest start;
//   3. the open task rows, by `order` and then id: the day's tasks and, on tomorrow's list
//      only, the open tasks of today and earlier days (`isCarried`);
//   4. the done task rows, by `doneAt` ascending, equal times in the order of 3.
// A task of a past day counts as done only when it was ticked off on that day or before. A row
// is running when the running session belongs to it (a task row only on today's list) and
// paused while that session is. Spent minutes are the worked time of the listed day's sessions
// (an open one up to `now`), not rounded.
std::vector<TaskRow> rows(std::string_view dayKey, const AppData& data, Date now,
                          const Calendar& calendar);

// The same rows from the parts of a document that they read, for a caller that has gathered them
// for many days: `tasks` holds, in stored order, at least the day's tasks, every task of an id
// that one of the day's focus sessions names, and on tomorrow's list the open tasks of today and
// earlier days; `sessions`, in stored order, at least the day's focus sessions and every open
// one; `record` is the day's record, null for none.
std::vector<TaskRow> rows(std::string_view dayKey, const std::vector<const DayTask*>& tasks,
                          const std::vector<const FocusSession*>& sessions, const DayRecord* record, Date now,
                          const Calendar& calendar);

}  // namespace kova::Tasks
