// The short English texts the app shows for the shield.
//
// The status pair of the shield, the notice shown for a blocked site or app, what a break opens
// and how a break or a block behaves, schedule times and weekdays, list and phone-choice
// summaries, durations and limit values. Every text is assembled from fixed pieces; weekday
// lists read from Monday on. Days are calendar days of the calendar passed in (a day may last
// 23 or 25 hours), and clock times are its 24-hour clock texts ("9:05", "17:30").
//
// Every function is pure, reads no clock, never fails, and may run on any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/model/settings.h"
#include "core/shieldrules/variroing.h"
#include "core/variro/block_list.h"
#include "core/variro/input.h"
#include "core/variro/mode.h"
#include "core/variro/schedule.h"
#include "core/variro/variro.h"

namespace kova::VariroText {

// The shield's state in two texts: a short label and the line beside it. The assistant's
// snapshot writes them as label + ": " + line.
struct Status {
  std::string label;
  std::string line;

  friend bool operator==(const Status&, const Status&) = default;
};

// What the user reads on meeting a blocked site or app.
struct Notice {
  std::string title;
  std::string body;

  friend bool operator==(const Notice&, const Notice&) = default;
};

// The first that applies, reading the state at its own `now`:
//   a block leads:       ("Now · " + its source's name, "Variro active")
//   a vacation runs:     ("Vacation", "Until " + `until` of its end)
//   a break runs:        ("Break", "Blocks again at " + clock of its end)
//   no next schedule:    ("Off", "Blocks during deep work")
//   otherwise:           ("Next", the next schedule's name + " " + `at` of its window's start)
Status status(const VariroState& state, const Calendar& calendar);

// When something that lasts to `d` ends, seen from `now`. A `d` at the very start of a day reads
// "midnight" when that day is at most one day away, else "the end of Wednesday" (the day that
// ends at `d`). Any other `d` reads "18:00" today, "tomorrow at 8:00", else "Friday at 8:00".
std::string until(Date d, Date now, const Calendar& calendar);

// When something begins at `d`, seen from `now`: "at 9:00" today, "tomorrow at 9:00", else
// "on Monday at 9:00".
std::string at(Date d, Date now, const Calendar& calendar);

// Title: `name` + " is blocked", or "This is blocked" for an empty name. Body, from the leading
// block: "Open Kova to see what is on." when none leads; "You are in deep work on <title>." (or
// "You are in deep work." for an empty title); for a schedule or hold "<name> runs", then
// " until <clock of the window's end>" when the block has a window, then ", with no breaks." when
// it is hard or "." when it is soft.
Notice blockedNotice(std::string_view name, const VariroState& state, const Calendar& calendar);

// What a break would open: the name of the one list of `shield` (in the shield's order) named by
// the soft blocks in force and the lifted blocks; "Everything" when there is not exactly one
// such list. Ids that name no list of the shield count for nothing.
std::string breakOpens(const VariroState& state, const Variro& shield);

// "<subject> opens at once, then blocks again on its own." without a wait before a break, else
// "<subject> opens after a <duration of the wait> wait, then blocks again on its own."
std::string breakRule(const Settings& settings, std::string_view subject);

// "<subject> opens for <minutes> min".
std::string breakLength(std::string_view subject, int64_t minutes);

// What a block of the mode allows: "Runs to the end, with no breaks or vacation." when hard;
// when soft "You can take a break, or start a vacation." without a wait before a break, else
// "You can take a break after a <duration of the wait> wait, or start a vacation."
std::string modeRule(VariroMode mode, const Settings& settings);

// "Nothing is blocked until the end of the last day. You can end it early at any time."
std::string vacationRule();

// Seconds as "<n / 60> min" when at least 120 and a whole number of minutes, otherwise
// "<n> s": 60 gives "60 s", 90 "90 s", 120 "2 min", 150 "150 s".
std::string duration(int64_t seconds);

// "<n> min".
std::string minutes(int64_t minutes);

// "Today" below 2 days, otherwise "<n> days".
std::string vacationDays(int64_t days);

// A limit's value with its unit: for `breakWait` the `duration` of the seconds; for
// `longestBreak` "<n> min"; for `longestVacation` "1 day" or "<n> days".
std::string limitValue(Variroing::Limit limit, int64_t value);

// "9:00–17:00": the schedule's start and end clock times joined by an en dash (U+2013).
std::string hours(const BlockSchedule& schedule);

// The schedule's weekdays, Monday first, each once, numbers outside 1 … 7 left out: "Every day",
// "Weekends" (Saturday and Sunday alone), "No days", one full name ("Tuesday"), three or more
// neighbouring days as "Mon to Fri" (Sunday comes last, so "Fri to Sun" but never "Sun to ..."),
// otherwise the short names joined by ", " ("Mon, Wed, Fri", "Mon, Tue", "Mon, Sun").
std::string days(const BlockSchedule& schedule);

// "3 websites, 1 app", leaving out a count of 0; "Empty" without websites and apps. The phone's
// picks do not count.
std::string listSummary(const BlockList& list);

// "2 categories, 5 apps, 1 website" (categories, apps, websites; counts above 0 only);
// "Nothing chosen" when absent or when no count is above 0.
std::string phoneChoice(const std::optional<PhoneChoice>& choice);

}  // namespace kova::VariroText
