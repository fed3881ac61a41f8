// Changing one task: its title, ticking it off or opening it again, moving it to another day.
//
// A task no longer has a planned time: the change never touches `plannedMinutes` and answers a
// given `minutes` with a note instead. A moved task stays the same record (same id, no
// tombstone) and goes last on its new day.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/assistant/change_outcome.h"
#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/model/app_data.h"

namespace kova::Changes {

// Changes the first task with that id, in this order, one sentence for each part that changed:
// the title (cleaned as `Tasks::rename` does; "Renamed "old" to "new"."), done or open ("Done:
// "…"." / "Open again: "…"."), the day (`planWindow` first, even for the task's own day; then
// `Tasks::move`; "Moved "…" to <day word>."), and last, when `minutes` was given with another
// part, "A task has no planned time any more, so that was left out.". Every part that writes
// stamps the task with now. Refuses an unknown id, an empty title, the window, a full day
// (`Tasks::Refusal` or `Changes::Refusal` as their rules give), and, when nothing changed,
// "The task is already like that." or, with only `minutes`, "A task has no planned time any
// more. It is done when it is ticked off.".
ChangeOutcome updateTask(std::string_view task, std::optional<bool> done, const std::optional<std::string>& title,
                         std::optional<int64_t> minutes, const std::optional<std::string>& moveTo, AppData& data,
                         Date now, const Calendar& calendar);

}  // namespace kova::Changes
