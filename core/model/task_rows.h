// Tasks and the focus sessions worked on them.
//
// Old documents counted a task as done once its focus sessions had reached its planned time;
// now a task is done when it is ticked off. `migrate` carries old documents over by ticking off
// every open task whose ended sessions add up to its planned time. The document's form
// `Tasks::migrate(data)` is this over `data.tasks` and `data.focusSessions`.
#pragma once

#include <vector>

#include "core/model/day_task.h"
#include "core/model/focus_session.h"

namespace kova::Tasks {

// For every task whose `doneAt` is absent: its ended sessions (those with an `endedAt` whose
// `taskID` is the task's id), ordered by `startedAt` (equal starts by id as text), are summed
// by worked time (pauses and pomodoro rests excluded); at the first session after which the sum
// reaches plannedMinutes × 60 − 0.5 seconds, `doneAt` becomes that session's `endedAt` and
// `modifiedAt` the later of the old stamp and that end. Nothing else changes; never fails.
void migrate(std::vector<DayTask>& tasks, const std::vector<FocusSession>& sessions);

}  // namespace kova::Tasks
