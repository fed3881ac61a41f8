// Task rows: how a day's task list shows its tasks and the work done on them, and the
// migration of old task documents.
//
// A `TaskRow` is one line of a day's task list: a task of that day (or an open task of an
// earlier day carried onto tomorrow's list), the day's untracked work bundled by task or title,
// or the Notion focus log. The rows of a day are built from the whole document by
// `Tasks::rows` (core/daily/task_list.h); the row itself, its short texts and the group title
// are plain values and live here.
//
// Old documents counted a task as done once its focus sessions had reached its planned time;
// now a task is done when it is ticked off. `migrate` carries old documents over by ticking off
// every open task whose ended sessions add up to its planned time. The document's form
// `Tasks::migrate(data)` is this over `data.tasks` and `data.focusSessions`.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/day_task.h"
#include "core/model/focus_session.h"

namespace kova {

struct TaskRow {
  std::string id;               // the task's id, "notion", or "work:" + a group key
  std::optional<DayTask> task;  // the task shown; absent for the Notion row and work on no task
  std::string title;            // text shown for the row
  double spent = 0;             // minutes of work counted for the row on the listed day
  bool isDone = false;          // the row counts as done on the listed day
  bool isRunning = false;       // the running focus session belongs to the row
  bool isPaused = false;        // that session is paused
  bool isCarried = false;       // an open task of an earlier day shown on tomorrow's list

  // The minutes text of `spent` ("45m", "1h 05m") when it is at least 0.5 or the row is
  // running; otherwise empty.
  std::string spentText() const;
  // The title; ", " and the minutes text when `spentText` shows one; then ", done" when done,
  // else ", in focus" when running ("Write report, 1h 05m, in focus").
  std::string line() const;

  bool operator==(const TaskRow&) const = default;
};

namespace Tasks {

// The subject under which the deep work of a title is counted: the part before its first comma
// (the whole text without one), trimmed of blanks (spaces and tabs, not line breaks); the text
// unchanged when that leaves nothing ("Algebra, chapter 3" gives "Algebra").
std::string groupTitle(std::string_view text);

// For every task whose `doneAt` is absent: its ended sessions (those with an `endedAt` whose
// `taskID` is the task's id), ordered by `startedAt` (equal starts by id as text), are summed
// by worked time (pauses and pomodoro rests excluded); at the first session after which the sum
// reaches plannedMinutes × 60 − 0.5 seconds, `doneAt` becomes that session's `endedAt` and
// `modifiedAt` the later of the old stamp and that end. Nothing else changes; never fails.
void migrate(std::vector<DayTask>& tasks, const std::vector<FocusSession>& sessions);

}  // namespace Tasks
}  // namespace kova
