/*
 * Turns the stored days, workouts and focus sessions into the streak summary, the heat map and the
 * habit marks of a week or a single day. The views that cover many days build one `DayIndex` and
 * ask a `DayWalk` for each day's status, which works only because they go through the days from
 * oldest to newest. Day keys are compared as text throughout, and that order has to match the
 * order of the dates. `mark` holds the rule that turns a day's result into done, rest, future,
 * today or missed.
 */
#include "core/daily/streaks.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/base/clock_text.h"
#include "core/daily/goals.h"
#include "core/model/day_key.h"
#include "core/model/describe.h"

namespace kova {

int64_t HabitWeek::doneCount() const {
  return std::count(marks.begin(), marks.end(), Mark::done);
}

namespace Goals {

namespace {

// The status of days asked for in ascending key order, finding each day's record, focus time
// and workouts by stepping through the sorted maps instead of searching them for every day.
class DayWalk {
 public:
  // The cursors start at the first key asked for, so a walk over the last weeks does not step
  // through all the years before them.
  DayWalk(const AppData& data, const DayIndex& index, const Calendar& calendar, const std::string& firstKey)
      : data_(data), calendar_(calendar), index_(index), day_(data.days.lower_bound(firstKey)),
        focus_(index.focusSeconds.lower_bound(firstKey)), workouts_(index.workouts.lower_bound(firstKey)) {}

  // Keys must not go down between calls, since the cursors only move forward. After a later key,
  // an earlier one would find no entry and be treated as a day without data. A day missing from a
  // map counts as an empty record, zero minutes or zero workouts.
  DayStatus status(const std::string& key) {
    static const DayRecord empty;
    const DayRecord* record = &empty;
    if (seek(day_, data_.days, key)) record = &day_->second;
    double focusMinutes = seek(focus_, index_.focusSeconds, key) ? focus_->second / 60 : 0;
    int64_t workouts = seek(workouts_, index_.workouts, key) ? workouts_->second : 0;
    return statusOf(key, *record, focusMinutes, workouts, data_, calendar_);
  }

 private:
  // Moves the cursor to the first entry not below the key; true when it holds the key.
  template <class Map>
  static bool seek(typename Map::const_iterator& it, const Map& map, const std::string& key) {
    while (it != map.end() && it->first < key) ++it;
    // The cursor stays on the entry it found, so asking for the same key again gives the same
    // answer.
    return it != map.end() && it->first == key;
  }

  // Data, calendar and index are held by reference, and the cursors point into their maps, so they
  // must outlive the walk and the maps must not change during it.
  const AppData& data_;
  const Calendar& calendar_;
  const DayIndex& index_;
  DayMap::const_iterator day_;
  std::map<std::string, double>::const_iterator focus_;
  std::map<std::string, int64_t>::const_iterator workouts_;
};

}  // namespace

Date weekStart(Date moment, const Calendar& calendar) {
  Date day = calendar.startOfDay(moment);
  // Days to go back to the start of the week: weekday 2 gives 0, weekday 3 gives 1 and weekday 1
  // gives 6, so a week begins on the day numbered 2.
  int back = (calendar.weekday(day) + 5) % 7;
  return DayKey::adding(-back, day, calendar);
}

// The order of the tests is the rule. A met day is done even if nothing was asked of it, and a day
// that asked nothing is a rest day even when it lies ahead; only then does the date decide.
HabitWeek::Mark mark(bool met, bool inPlay, const std::string& dayKey, const std::string& todayKey) {
  using Mark = HabitWeek::Mark;
  if (met) return Mark::done;
  if (!inPlay) return Mark::rest;
  if (dayKey > todayKey) return Mark::future;
  if (dayKey == todayKey) return Mark::today;
  return Mark::missed;
}

std::optional<std::string> firstDataDay(const AppData& data, const Calendar& calendar) {
  std::optional<std::string> first;
  auto take = [&](const std::string& key) {
    if (!first || key < *first) first = key;
  };
  if (!data.days.empty()) take(data.days.begin()->first);
  // Day keys follow the moments in order, so only the earliest workout's key can be the
  // smallest; a moment that is not finite has no place in that order and is keyed by itself.
  std::optional<Date> earliest;
  for (const WorkoutSession& w : data.sessions) {
    // A NaN kept as `earliest` would never be replaced, because comparisons with it are false, and
    // the real workouts would be ignored.
    if (!std::isfinite(w.startedAt.sinceReference)) {
      take(DayKey::key(w.startedAt, calendar));
    } else if (!earliest || w.startedAt < *earliest) {
      earliest = w.startedAt;
    }
  }
  if (earliest) take(DayKey::key(*earliest, calendar));
  for (const FocusSession& f : data.focusSessions) take(f.day);
  return first;
}

StreakSummary streaks(const AppData& data, Date now, const Calendar& calendar) {
  return streaks(data, dayIndex(data, now, calendar), now, calendar);
}

// The index should come from the same data and `now` as the other arguments. Without any data day,
// or when the first key yields no date, the summary keeps its default values.
StreakSummary streaks(const AppData& data, const DayIndex& index, Date now, const Calendar& calendar) {
  StreakSummary out;
  std::optional<std::string> first = firstDataDay(data, calendar);
  if (!first) return out;
  std::optional<Date> start = DayKey::date(*first, calendar);
  if (!start) return out;

  const Date today = calendar.startOfDay(now);
  const std::string todayKey = DayKey::key(now, calendar);
  DayWalk walk(data, index, calendar, *first);
  int64_t run = 0;
  Date day = *start;
  // At most 20000 days, a little under 55 years, are walked however early the first key lies.
  for (int i = 0; i < 20000 && day <= today; ++i) {
    std::string key = DayKey::key(day, calendar);
    DayStatus status = walk.status(key);
    if (status.isComplete()) {
      ++run;
      // `current` follows `run`, and `best` keeps the longest run seen. Two complete days, a
      // missed one, a complete one and an unfinished today give a best of 2 and a current of 1.
      out.best = std::max(out.best, run);
      out.current = run;
    } else if (key == todayKey) {
      // An unfinished today does not break the run.
    } else if (status.deepWorkGoal <= 0 && !status.trainingPlanned) {
      // A past day that asked nothing leaves the run alone.
    } else {
      run = 0;
      out.current = 0;
    }
    day = DayKey::adding(1, day, calendar);
  }
  return out;
}

namespace {

// Each bound belongs to the level above it: 0.4 gives 2 and 0.7 gives 3. The top level starts
// slightly below 1, so a full day that rounding left just short still counts.
int64_t heatLevel(double progress) {
  if (progress >= 0.9999) return 4;
  if (progress < 0.01) return 0;
  if (progress < 0.4) return 1;
  if (progress < 0.7) return 2;
  return 3;
}

// The seven day keys of the week that starts on `monday`.
std::vector<std::string> weekKeys(Date monday, const Calendar& calendar) {
  std::vector<std::string> keys;
  keys.reserve(7);
  for (int i = 0; i < 7; ++i) keys.push_back(DayKey::key(DayKey::adding(i, monday, calendar), calendar));
  return keys;
}

}  // namespace

// Rows run from the oldest week to the current one, which is always last: for 3 weeks they start
// 14, 7 and 0 days before this week's start.
std::vector<std::vector<HeatCell>> heatMap(const AppData& data, int64_t weeks, Date now, const Calendar& calendar) {
  std::vector<std::vector<HeatCell>> out;
  if (weeks <= 0) return out;
  const Date thisWeek = weekStart(now, calendar);
  const DayIndex index = dayIndex(data, now, calendar);
  const std::string todayKey = DayKey::key(now, calendar);
  // The cap limits only the memory reserved up front; a larger `weeks` still gets its rows as the
  // vector grows.
  out.reserve(static_cast<std::size_t>(std::min<int64_t>(weeks, 1 << 16)));
  std::optional<DayWalk> walk;
  for (int64_t k = weeks - 1; k >= 0; --k) {
    Date monday = DayKey::adding(-7 * k, thisWeek, calendar);
    // Created in the first round, when the oldest Monday is known, so the cursors start there.
    if (!walk) walk.emplace(data, index, calendar, DayKey::key(monday, calendar));
    std::vector<HeatCell> row;
    row.reserve(7);
    for (std::string& key : weekKeys(monday, calendar)) {
      HeatCell cell;
      cell.isToday = key == todayKey;
      if (key > todayKey) {
        cell.isFuture = true;
      } else {
        cell.level = heatLevel(walk->status(key).progress());
      }
      // The key is moved out last because the comparisons and the status lookup above still read
      // it.
      cell.key = std::move(key);
      row.push_back(std::move(cell));
    }
    out.push_back(std::move(row));
  }
  return out;
}

std::vector<HabitWeek> habitWeeks(const AppData& data, Date now, const Calendar& calendar) {
  const std::vector<std::string> keys = weekKeys(weekStart(now, calendar), calendar);
  const DayIndex index = dayIndex(data, now, calendar);
  const std::string todayKey = DayKey::key(now, calendar);
  HabitWeek deep{"deepWork", "Deep work goal", {}};
  HabitWeek training{"training", "Training", {}};
  HabitWeek sleep{"sleep", "Bedtime goal", {}};
  DayWalk walk(data, index, calendar, keys.front());
  for (const std::string& key : keys) {
    DayStatus s = walk.status(key);
    deep.marks.push_back(mark(s.deepWorkMet(), s.deepWorkGoal > 0, key, todayKey));
    training.marks.push_back(mark(s.sessions >= 1, s.trainingPlanned, key, todayKey));
    // Sleep is in play on each day, so an unconfirmed past night is missed, not rest.
    sleep.marks.push_back(mark(s.sleepConfirmed, true, key, todayKey));
  }
  return {deep, training, sleep};
}

std::vector<HabitDay> habitDays(const std::string& dayKey, const AppData& data, Date now, const Calendar& calendar) {
  using Mark = HabitWeek::Mark;
  const std::string todayKey = DayKey::key(now, calendar);
  const DayRecord record = data.record(dayKey);
  const DayGoals goals = dayGoals(dayKey, data, calendar);
  const std::vector<WorkoutSession> workouts = data.sessionsOn(dayKey, calendar);
  const DayStatus status = dayStatus(dayKey, data, calendar, now);
  const double minutes = status.deepWorkMinutes;

  HabitDay deep{"deepWork", "Deep work", "", Mark::rest};
  bool deepMet = false;
  if (goals.deepWorkMinutes >= 1) {
    deep.value = Describe::minutes(minutes) + " of " + Describe::minutes(static_cast<double>(goals.deepWorkMinutes));
    // The margin of 0.01 minutes absorbs rounding from the division of seconds: a goal of 60 is
    // met from 59.99.
    deepMet = minutes >= static_cast<double>(goals.deepWorkMinutes) - 0.01;
  } else {
    // Less than half a minute of work is not mentioned, only the missing goal.
    deep.value = minutes >= 0.5 ? Describe::minutes(minutes) + ", no goal" : "No goal";
  }
  // Without a goal `deepMet` stays false, so the day is marked as rest however long the work was.
  deep.mark = mark(deepMet, goals.deepWorkMinutes > 0, dayKey, todayKey);

  HabitDay training{"training", "Training", "", Mark::rest};
  // Logged workouts come before the plan: their names are shown and the day is done even if no
  // training was planned.
  if (!workouts.empty()) {
    for (std::size_t i = 0; i < workouts.size(); ++i) {
      if (i > 0) training.value += ", ";
      training.value += workouts[i].name;
    }
  } else if (goals.training) {
    // Today still reads "Planned"; "Missed" starts with the day after.
    training.value = dayKey < todayKey ? "Missed" : "Planned";
  } else {
    training.value = "Rest day";
  }
  training.mark = mark(!workouts.empty(), goals.training, dayKey, todayKey);

  HabitDay sleep{"sleep", "Sleep by " + Describe::clock(goals.sleepBy), "", Mark::rest};
  if (status.sleepConfirmed) {
    sleep.value = "Yes";
    sleep.mark = Mark::done;
  } else if (dayKey < todayKey) {
    sleep.value = "No";
    sleep.mark = Mark::missed;
  } else {
    sleep.value = "Not yet";
    sleep.mark = dayKey == todayKey ? Mark::today : Mark::future;
  }
  // The bedtime is added whatever the answer was, so a "No" can also be followed by the time.
  if (record.bedtimeMinutes) sleep.value += ", asleep at " + Describe::clockOfDouble(*record.bedtimeMinutes);
  return {deep, training, sleep};
}

}  // namespace Goals
}  // namespace kova
