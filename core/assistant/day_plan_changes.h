// Planning one day: its own goals, and tasks put on it in the same change.
//
// A day's plan (`DayRecord::plan`) overrides the usual goals of that day only: deep-work
// minutes, training or rest, and the bedtime. It keeps only the values that differ from the
// day's usual goals (`Goals::goalSnapshot`), so a value set back to the usual goal leaves the
// plan. A plan that stays as it is is not written at all, its `modifiedAt` included; a plan
// that changes is stamped with now, also when it ends up holding no value (sync keeps the time
// of the clearing).
#pragma once

#include <string_view>
#include <vector>

#include "core/assistant/change.h"
#include "core/assistant/change_outcome.h"
#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/model/app_data.h"

namespace kova::Changes {

// Plans the day `date` names (`planWindow`: from today up to a year ahead) and adds the tasks
// to it. Each goal is the value given, else the usual goal when `plan.usual` names its part,
// else the day's current goal. Refuses, in this order, the window, deep work outside 0…960
// ("Deep work for a day is between none and 16 hours."), a bedtime outside 0…1439 ("That is not
// a time of day."), then the first task `Tasks::add` refuses (60 minutes for one without
// minutes); a refused task drops the plan as well. A change naming no goal and no usual part
// leaves the plan untouched and makes no day sentence. Message, the parts that were made:
// "Tomorrow: 2h deep work, rest day, sleep by 10:30pm.", then "Added "A", "B"." (with " to " +
// day word before the full stop when there is no day sentence), then "Its id is …" or "Their
// ids are …, …".
ChangeOutcome planDay(std::string_view date, const PlanChange& plan, const std::vector<NewTask>& tasks, AppData& data,
                      Date now, const Calendar& calendar);

}  // namespace kova::Changes
