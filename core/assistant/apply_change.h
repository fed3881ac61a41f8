// Applying a change the assistant asked for: the app's one entry point.
//
// `Changes::apply` checks that the user lets the assistant change the data, refuses a change
// asked for too long ago to still be meant (a workout change after two hours, a focus-timer
// change after ten minutes), makes the change on a copy of the document through
// `Changes::perform`, and puts the copy in place of the caller's document only when it
// succeeded. A refused or failed change leaves the caller's document exactly as it was. It adds
// nothing of its own to the document: no log entry, no stamp.
#pragma once

#include <optional>

#include "core/assistant/change.h"
#include "core/assistant/change_outcome.h"
#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/model/app_data.h"

namespace kova::Changes {

// The outcome of the change on `data`, which is replaced by the changed copy only when the
// outcome is applied. `asked` is the moment the assistant asked for the change, absent when the
// caller does not know it (then no age limit applies). Never throws. Not applied, with nothing
// finished and neither flag set, when:
// - `Settings::claudeCanChange` is false: "Changes by the assistant are turned off in the
//   settings.";
// - a workout change (start_workout, log_set, unlog_set, finish_workout, discard_workout, and
//   swap_exercise, add_exercise, remove_exercise, reorder_exercises, set_sets when their
//   workout is exactly "current") was asked more than `workoutStaleness` ago: "This was asked
//   for about H hours ago. The workout has moved on since, so it was left alone.";
// - a timer change (start_focus, stop_focus, pause_focus, resume_focus) was asked more than
//   `timerStaleness` ago: "This was asked for M minutes ago, too long for a timer, so it was
//   left alone." (H and M rounded to whole hours and minutes, halves away from zero);
// - a rule refused it with a `Changes`, `Tasks`, `Focusing` or `Nutrition` refusal: that
//   refusal's sentence;
// - anything else failed: "Kova could not make this change.".
ChangeOutcome apply(const Change& change, std::optional<Date> asked, AppData& data, Date now,
                    const Calendar& calendar);

}  // namespace kova::Changes
