// The dispatcher of a change: one `Change` made on the document it is handed.
//
// `Changes::perform` hands each of the 34 cases to its rule with the case's fields and the
// inputs that rule takes (now, the calendar). Some rules live beside it (record_changes.h,
// timer_changes.h, finishing the workout in progress); the others have rule files of their
// own. It is the step under `Changes::apply` (apply_change.h), which hands it a copy of the
// caller's document and keeps the copy only when `perform` returns.
#pragma once

#include "core/assistant/change.h"
#include "core/assistant/change_outcome.h"
#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/model/app_data.h"

namespace kova::Changes {

// Makes the change on `data` in place and returns its outcome, which always has `applied` true
// (`finished` only for "finish_workout", `startedWorkout` only for "start_workout",
// `startedFocus` for "start_focus" and "resume_focus"). A refused change throws the rule's
// refusal unchanged (`Changes::Refusal`, `Tasks::Refusal`, `Focusing::Refusal`,
// `Nutrition::Refusal`), possibly after the rule changed `data`: the caller must drop the
// document then.
ChangeOutcome perform(const Change& change, AppData& data, Date now, const Calendar& calendar);

}  // namespace kova::Changes
