#include "core/shieldrules/schedule_change.h"

#include "core/model/app_data.h"
#include "core/shieldrules/variroing.h"

namespace kova::Variroing {

void checkScheduleChange(const AppData& document, const std::vector<VariroHold>& holds, Date now,
                         const Calendar& calendar) {
  VariroState current = state(document, holds, now, calendar);
  if (std::optional<Date> until = current.hardUntil()) {
    throw Refusal(lockText(*until, calendar) + ".");
  }
  if (!current.blocks.empty()) {
    throw Refusal("Schedules can be changed when nothing is blocked. Take a break first.");
  }
}

}  // namespace kova::Variroing
