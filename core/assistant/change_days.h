// Days as the change rules read and name them.
//
// Work, sleep and a met bedtime may be logged for today or a day of the recent past, never for
// a day to come. Each logging change has a window of past days, counted in calendar days back
// from today with the window's first day included, so a day of 23 or 25 hours counts as one
// day. A time on a named day is that day's first moment plus seconds (noon is 43,200 s after
// it), also on a day the clocks change. A day word that opens a sentence is `Describe::dayWord`
// with its first letter upper-cased ("Tomorrow", "Mon 3 Feb").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/calendar.h"
#include "core/base/date.h"

namespace kova::Changes {

// Calendar days back from today on which focused work may be logged.
inline constexpr int64_t focusLogDays = 45;
// Calendar days back from today for which a night may be logged.
inline constexpr int64_t sleepLogDays = 400;
// Calendar days back from today for which a bedtime may be marked as met or not.
inline constexpr int64_t sleepConfirmDays = 30;

// The text as a day key of a day from `days` calendar days before today up to today. Refuses,
// in this order: a text that is not exactly a day key ("\"" + text + "\" is not a date.", as
// `dayKey`), a day after today (key + " has not happened yet."), a day before the first day of
// the window (key + " is more than " + days + " days back."). The first day is the start of
// now's day moved back `days` calendar days, or now − days × 86,400 s when the calendar cannot
// move it. `today` is the day key of `now` in the calendar.
std::string pastDayKey(std::string_view text, std::string_view today, int64_t days, Date now, const Calendar& calendar);

// The first moment of the day the key names. Refuses "\"" + key + "\" is not a date." when the
// calendar cannot give it.
Date dayStart(std::string_view key, const Calendar& calendar);

// `Describe::dayWord` of the day against today with its first letter upper-cased, for the
// start of a sentence: "Today", "Yesterday", "Tomorrow", "Mon 3 Feb". Never throws.
std::string openingDayWord(std::string_view day, std::string_view today, const Calendar& calendar);

}  // namespace kova::Changes
