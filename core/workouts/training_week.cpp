/*
 * Sorts the seven days of the week into done, missed, planned and rest, then picks the workout to
 * announce. The day keys of three weeks are built first, sessions are filed under them, and the
 * days are walked in date order, because planned days draw workouts from one shared rotation
 * cursor. The look-ahead past Sunday continues with the same cursor and runs only if the week left
 * nothing to announce.
 */
#include "core/workouts/training_week.h"

#include <algorithm>
#include <array>
#include <map>

#include "core/base/text.h"
#include "core/daily/goals.h"
#include "core/daily/streaks.h"
#include "core/model/day_key.h"
#include "core/workouts/session_stamps.h"

namespace kova {

namespace {

constexpr std::array<std::string_view, 7> kWeekdays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};

// The English name of the calendar's weekday number (1 = Sunday … 7 = Saturday).
std::string_view weekdayName(int weekday) {
  // The added 7 is for negative numbers, whose remainder is negative in C++: 1 gives 0 (Sunday), 7
  // gives 6 (Saturday), and -10 gives -4, then 3 (Wednesday) instead of an index out of bounds.
  return kWeekdays[static_cast<std::size_t>(((weekday + 6) % 7 + 7) % 7)];
}

// The days the week looks at: this week and, for the announcement, the two after it.
constexpr int64_t kWeekDays = 7;
constexpr int64_t kLookAheadDays = 21;

std::string announcement(const PlannedWorkout& workout) {
  return workout.workout.name + " (about " + std::to_string(workout.minutes()) + " min)";
}

}  // namespace

std::string TrainingDay::spokenLabel() const {
  std::string line = weekday + ", ";
  switch (state) {
    case State::done:
      line += label + ", done";
      break;
    case State::planned:
      line += label + ", planned";
      break;
    case State::missed:
      line += "planned, missed";
      break;
    case State::rest:
      line += "rest day";
      break;
  }
  if (isToday) line += ", today";
  return line;
}

double TrainingWeek::progress() const {
  if (planned <= 0) return 0;
  return std::min(1.0, static_cast<double>(done) / static_cast<double>(planned));
}

namespace Training {

std::string shortTitle(std::string_view name) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  // After the last word `start` becomes size + 1, which ends the loop: "Upper A" (7 bytes) goes 0,
  // 6, 8. Runs of spaces give empty pieces, which are skipped.
  while (start <= name.size()) {
    std::size_t end = name.find(' ', start);
    if (end == std::string_view::npos) end = name.size();
    if (end > start) words.push_back(name.substr(start, end - start));
    start = end + 1;
  }
  // The last letter tells rotating workouts apart ("Upper A", "Upper B"); the day shows the kind.
  if (words.size() > 1 && unicode::graphemeCount(words.back()) == 1) words.pop_back();
  std::string joined;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i != 0) joined += ' ';
    joined += words[i];
  }
  if (joined.empty()) return joined;
  // Takes a whole grapheme, so a multi-byte first letter is not split. Its size is used as it was
  // before upper-casing, which can change the byte length.
  const std::string first = unicode::graphemePrefix(joined, 1);
  return unicode::toUpper(first) + unicode::toLower(std::string_view(joined).substr(first.size()));
}

TrainingWeek week(const AppData& data, Date now, const Calendar& calendar) {
  const std::string todayKey = DayKey::key(now, calendar);
  const Date weekStart = Goals::weekStart(now, calendar);
  const auto workoutCount = static_cast<int64_t>(data.program.workouts.size());
  const bool hasWorkouts = workoutCount > 0;

  const std::optional<PlannedWorkout> suggested = hasWorkouts ? Workouts::next(data, now) : std::nullopt;
  int64_t cursor = suggested ? suggested->index : 0;
  // Wraps at the end: with 3 workouts, 2 goes to 0. It divides by the workout count, so call it
  // only when `hasWorkouts` holds.
  const auto advance = [&] { cursor = (cursor + 1) % workoutCount; };

  // The days of the three weeks, and the last session (in stored order) of each, found in one
  // walk over the sessions: the same answer as asking `AppData::sessionsOn` day by day.
  std::vector<Date> dates;
  std::vector<std::string> keys;
  for (int64_t i = 0; i < kLookAheadDays; ++i) {
    dates.push_back(DayKey::adding(i, weekStart, calendar));
    keys.push_back(DayKey::key(dates.back(), calendar));
  }
  std::map<std::string, const WorkoutSession*> lastSession;
  // Inserting the keys up front lets `sessionOn` use `at` without throwing and makes the walk
  // below drop sessions outside the three weeks.
  for (const std::string& key : keys) lastSession.emplace(key, nullptr);
  for (const WorkoutSession& session : data.sessions) {
    auto found = lastSession.find(DayKey::key(session.startedAt, calendar));
    if (found != lastSession.end()) found->second = &session;
  }
  const auto sessionOn = [&](const std::string& key) { return lastSession.at(key); };
  const auto trainingGoal = [&](const std::string& key) { return Goals::dayGoals(key, data, calendar).training; };

  TrainingWeek result;
  std::optional<std::string> nextKey;
  std::optional<PlannedWorkout> nextWorkout;
  for (int64_t i = 0; i < kWeekDays; ++i) {
    TrainingDay day;
    day.key = keys[i];
    day.weekday = std::string(weekdayName(calendar.weekday(dates[i])));
    day.letter = day.weekday.substr(0, 1);
    day.isToday = day.key == todayKey;
    if (const WorkoutSession* session = sessionOn(day.key)) {
      day.state = TrainingDay::State::done;
      day.label = shortTitle(session->name);
    } else if (day.key < todayKey) {
      // Keys are compared as text, so this branch relies on them sorting in date order.
      const bool missed = trainingGoal(day.key);
      day.state = missed ? TrainingDay::State::missed : TrainingDay::State::rest;
      day.label = missed ? "Missed" : "Rest";
    } else if (hasWorkouts && trainingGoal(day.key)) {
      // The cursor moves on even if no workout comes back. With 2 workouts, a suggestion at index
      // 1 and three open training days, the days get 1, 0, 1. A day with a session does not get
      // here and so uses no turn.
      std::optional<PlannedWorkout> workout = Workouts::planned(cursor, data);
      advance();
      if (workout) {
        day.state = TrainingDay::State::planned;
        day.label = shortTitle(workout->workout.name);
        if (day.isToday) {
          result.today = std::move(workout);
        } else if (!nextKey) {
          // Set as a pair, for the first such day only; the announcement dereferences
          // `nextWorkout` on the strength of `nextKey`.
          nextKey = day.key;
          nextWorkout = std::move(workout);
        }
      } else {
        day.state = TrainingDay::State::rest;
        day.label = "Rest";
      }
    } else {
      day.state = TrainingDay::State::rest;
      day.label = "Rest";
    }
    // Done days count in both: 2 done, 1 missed, 1 planned and 3 rest give 2 of 4.
    if (day.state == TrainingDay::State::done) ++result.done;
    if (day.state != TrainingDay::State::rest) ++result.planned;
    result.days.push_back(std::move(day));
  }

  if (!result.today && !nextKey && hasWorkouts) {
    for (int64_t i = kWeekDays; i < kLookAheadDays; ++i) {
      const std::string& key = keys[i];
      if (key <= todayKey || !trainingGoal(key) || sessionOn(key) != nullptr) continue;
      std::optional<PlannedWorkout> workout = Workouts::planned(cursor, data);
      if (workout) {
        nextKey = key;
        nextWorkout = std::move(workout);
        break;
      }
      advance();
    }
  }

  if (result.today) {
    result.nextWhen = "TODAY";
    result.nextTitle = announcement(*result.today);
  } else if (nextKey) {
    // Counted from `now`, so on a Sunday a workout on the Monday after still reads "TOMORROW".
    const std::string tomorrowKey = DayKey::key(DayKey::adding(1, now, calendar), calendar);
    if (*nextKey == tomorrowKey) {
      result.nextWhen = "TOMORROW";
    } else if (std::optional<Date> date = DayKey::date(*nextKey, calendar)) {
      result.nextWhen = unicode::toUpper(weekdayName(calendar.weekday(*date)));
    }
    result.nextTitle = announcement(*nextWorkout);
  }

  // A copy, so `today` stays set. `suggested` can be present with nothing announced, when no
  // training day turns up in the three weeks.
  result.next = result.today ? result.today : suggested;
  return result;
}

}  // namespace Training
}  // namespace kova
