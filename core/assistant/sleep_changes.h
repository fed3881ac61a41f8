// Sleep: marking a day's bedtime goal as met or not, and logging how a night went.
//
// A night belongs to the day on whose evening it starts, so last night is the night of
// yesterday. Both changes write only the day's record (`AppData::updateDay`, which drops a
// record that ends up empty); neither touches the goals, and logging a night leaves the
// confirmation alone. The windows of days are those of change_days.h.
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

// Marks the bedtime goal of the day (`date`, or today without one) as met (`onTime`) or not:
// `sleepConfirmed` = onTime, and `sleepConfirmedAt` = now only for a met bedtime of today (any
// earlier time is cleared otherwise). The day lies from `sleepConfirmDays` days back to today
// (refusals of `pastDayKey`). Message: "\"Sleep by 10:30pm\" is marked as met for today." ("not
// met", and the day key instead of "today" for another day), naming the day's current bedtime
// goal, its plan included.
ChangeOutcome confirmSleep(const std::optional<std::string>& date, bool onTime, AppData& data, Date now,
                           const Calendar& calendar);

// Logs the night of `date`, from `sleepLogDays` days back to today, with its hours asleep
// and/or its bedtime in minutes after midnight. A bedtime from 18:00 on lies that evening, one
// up to 11:59 the next morning and is stored past 1440 (0:30 is 1470); 12:00…17:59 is refused.
// Refuses, in this order: the window (`pastDayKey`), that bedtime ("A bedtime lies between
// 18:00 and noon of the next day."), a bedtime more than 5 minutes after now ("22:30 of that
// night has not come yet."), hours outside 0.5…20 ("A night's sleep is between half an hour and
// 20 hours."), hours for a night not over yet ("The night of <key> is not over. Last night is
// the night of the day before."), and neither value given ("Nothing about the night was
// given."). `asleepMinutes` is hours × 60 rounded; the message has the hours rounded to 0.1:
// "Last night: 7.3 hours of sleep, asleep from 23:40." ("Tonight", "Last night", or "The night
// of Sun 4 Jan").
ChangeOutcome logSleep(std::string_view date, std::optional<double> asleepHours, std::optional<int64_t> bedtime,
                       AppData& data, Date now, const Calendar& calendar);

}  // namespace kova::Changes
