// The guard run before a stored schedule is changed or deleted.
//
// Changing a schedule that is blocking right now could end its block early, so a stored schedule
// may be changed or deleted only while nothing is blocked at all. The guard looks at the shield
// as the document holds it, together with the holds the caller knows of (so a hard block the
// helper keeps counts even after its schedule was edited) and the running focus session as deep
// work. Blocks lifted by a running break or vacation do not count: taking a break is the way to
// make room for an edit of a soft schedule.
#pragma once

#include <vector>

#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/variro/input.h"

namespace kova {

struct AppData;

namespace Variroing {

// Returns when nothing is in force at `now`; otherwise throws `Variroing::Refusal`:
// "No breaks or vacation until <clock of the latest hard end>." while a hard block is in force,
// else "Schedules can be changed when nothing is blocked. Take a break first." Never changes
// anything. The state is the one `Variroing::state` computes (lead time 0).
void checkScheduleChange(const AppData& document, const std::vector<VariroHold>& holds, Date now,
                         const Calendar& calendar);

}  // namespace Variroing
}  // namespace kova
