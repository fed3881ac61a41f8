// Pausing and resuming the running focus session, and logging focused work after the fact.
//
// The session bookkeeping is the focus rules' (`Focusing::pause`, `resume`, `log`); these
// changes add what only the assistant checks (a running session, the window of days, a start
// when none was given) and the sentences. The running session is the last one in the list
// without an end (`Focusing::running`).
#pragma once

#include <optional>

#include "core/assistant/change.h"
#include "core/assistant/change_outcome.h"
#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/model/app_data.h"

namespace kova::Changes {

// Pauses the running session: "Paused the session on "Essay" at 25m.", its worked time up to
// now (with rounds, only their work parts). Refuses "No focus session is on." and "The session
// on "…" is paused already.".
ChangeOutcome pauseFocus(AppData& data, Date now);

// Resumes the paused running session: "Focus is on again: "Essay"." with `startedFocus`.
// Refuses "No focus session is on." and "The session on "…" is running, not paused.".
ChangeOutcome resumeFocus(AppData& data, Date now);

// Logs `log.minutes` of ended work on the day `log.date` (today without one; from
// `focusLogDays` days back to today, refusals of `pastDayKey`), from `log.start` minutes after
// the day's first moment or, without a start, in the free slot `freeSlot` finds ("There is no
// free time left on that day for 12h. Say when the work started." when there is none). Then
// `Focusing::log` checks and stores it (its `Focusing::Refusal`s pass through) and the note, when
// given, is set as `Focusing::setNote` does. Message: "Logged 45m on "Essay" for yesterday,
// 9:00 to 9:45. Its id is …".
ChangeOutcome logFocus(const FocusLog& log, AppData& data, Date now, const Calendar& calendar);

// A start for `seconds` of work on the day beginning at `dayStart` that overlaps no focus
// session of any day (an open one lasts up to now; spans that only touch do not overlap). Today
// the work ends now and moves back before each session it overlaps; on another day it starts at
// noon (43,200 s after `dayStart`) and moves forward past each overlapping session, and when it
// would then end after `dayStart` + 86,400 s it ends at noon instead and moves back. The first
// overlapping session in list order moves it, and each session moves it once at most. None when
// the start would come before `dayStart`. Never throws.
std::optional<Date> freeSlot(Date dayStart, bool isToday, const AppData& data, Date now, double seconds);

}  // namespace kova::Changes
