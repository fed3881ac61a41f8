// The day goals over time: streaks, the heat map and the habit rows.
//
// The streak counts complete days (current and best), the heat map colours one cell per day by
// its progress, and the habit rows mark each day of a week (or one day) for the deep-work,
// training and bedtime goals. Every day is measured by `Goals::dayStatus`; the views over many
// days build one `DayIndex` first. Weeks run from Monday to Sunday. Today is the day key of
// `now` in the calendar.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/daily/goals.h"
#include "core/model/app_data.h"

namespace kova {

struct StreakSummary {
  int64_t current = 0;  // days
  int64_t best = 0;

  bool operator==(const StreakSummary&) const = default;
};

struct HeatCell {
  std::string key;
  int64_t level = 0;  // 0 … 4
  bool isFuture = false;
  bool isToday = false;

  bool operator==(const HeatCell&) const = default;
};

// One habit over the week: a mark per day, Monday to Sunday.
struct HabitWeek {
  enum class Mark {
    done,    // the goal was met
    missed,  // in play on a past day and not met
    today,   // in play today and not met yet
    future,  // in play on a day still to come
    rest,    // no goal in play
  };

  std::string id;
  std::string name;
  std::vector<Mark> marks;

  int64_t doneCount() const;

  bool operator==(const HabitWeek&) const = default;
};

// One habit on one day, with a text of what was done.
struct HabitDay {
  std::string id;
  std::string name;
  std::string value;
  HabitWeek::Mark mark = HabitWeek::Mark::rest;

  bool operator==(const HabitDay&) const = default;
};

namespace Goals {

// The start of the Monday of the moment's week.
Date weekStart(Date moment, const Calendar& calendar);
// `done` when met (on any day); else by the key against today's (as text): `future`, `today` or
// `missed` when the goal is in play, `rest` when not.
HabitWeek::Mark mark(bool met, bool inPlay, const std::string& dayKey, const std::string& todayKey);
// The earliest day key among the day records, the days of the workouts and the days of the
// focus sessions; none when there are none.
std::optional<std::string> firstDataDay(const AppData& data, const Calendar& calendar);
// The run of complete days from the first data day to today (at most 20,000 days). An
// unfinished today and a past day that asked nothing neither extend nor break the run; any other
// incomplete day ends it. Both 0 without data or when it starts after today.
StreakSummary streaks(const AppData& data, Date now, const Calendar& calendar);
// The same over `index`, which is `dayIndex(data, now, calendar)` built already by the caller.
StreakSummary streaks(const AppData& data, const DayIndex& index, Date now, const Calendar& calendar);
// The last `weeks` weeks up to this one, oldest first, each Monday to Sunday: level 4 for a
// complete day, else 0 below 1 % progress, 1 below 40 %, 2 below 70 %, else 3; days after today
// have level 0 and are marked future. Empty for 0 weeks or fewer.
std::vector<std::vector<HeatCell>> heatMap(const AppData& data, int64_t weeks, Date now, const Calendar& calendar);
// The deep-work ("deepWork", "Deep work goal"), training ("training", "Training") and bedtime
// ("sleep", "Bedtime goal") rows of the week holding `now`.
std::vector<HabitWeek> habitWeeks(const AppData& data, Date now, const Calendar& calendar);
// The same three habits on one day, each with a value text ("45m of 2h", the workouts' names or
// "Missed"/"Planned"/"Rest day", "Yes, asleep at 0:30").
std::vector<HabitDay> habitDays(const std::string& dayKey, const AppData& data, Date now, const Calendar& calendar);

}  // namespace Goals
}  // namespace kova
