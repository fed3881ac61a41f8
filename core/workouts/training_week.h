// The current week of training, Monday to Sunday, as the training screen shows it.
//
// Each day says whether its workout was done, is planned, was missed or is a rest day, and which
// program workout a planned day gets: the days from today on take the program's workouts in
// rotation, starting at the workout the scheduler suggests next. The week also counts its done
// and training days and announces the next workout ("TODAY", "TOMORROW" or a weekday, with the
// workout's name and length). Everything is read from the document; nothing is changed. Days
// are days of the caller's calendar.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/model/app_data.h"
#include "core/workouts/planned_workout.h"

namespace kova {

// One day of the training week.
struct TrainingDay {
  // What the day holds. It has no text form.
  enum class State { done, planned, missed, rest };

  std::string key;      // the day key
  std::string letter;   // the first character of `weekday` ("M" for Monday)
  std::string weekday;  // "Sunday" … "Saturday"
  std::string label;    // a workout's short title, "Missed" or "Rest"
  State state = State::rest;
  bool isToday = false;

  // The day read out in one line: "Monday, Upper, done", "Tuesday, Lower, planned",
  // "Wednesday, planned, missed", "Sunday, rest day", each followed by ", today" on today.
  std::string spokenLabel() const;

  bool operator==(const TrainingDay&) const = default;
};

// The week holding a moment.
struct TrainingWeek {
  std::vector<TrainingDay> days;  // seven, Monday first
  int64_t done = 0;               // days in state `done`
  int64_t planned = 0;            // days not in state `rest`
  std::string nextWhen;           // "TODAY", "TOMORROW", "THURSDAY" … or empty
  std::string nextTitle;          // "Upper A (about 45 min)" or empty
  std::optional<PlannedWorkout> today;  // the workout of today, when today is a planned day
  std::optional<PlannedWorkout> next;   // `today`, else the workout the scheduler suggests next

  // done ÷ planned held at 1; 0 when nothing is planned.
  double progress() const;

  bool operator==(const TrainingWeek&) const = default;
};

namespace Training {

// The week (Monday 00:00 on) holding `now` in the calendar:
// - a day with finished sessions is `done`, labelled with the short title of the last of them in
//   stored order (the workout in progress does not count);
// - another day before today is `missed` ("Missed") when its effective training goal
//   (`Goals::dayGoals`) is set, else `rest` ("Rest");
// - today and the later days with the training goal set take the program's workouts in
//   rotation from the suggested one (`Workouts::next`) and are `planned` under the workout's
//   short title; without program workouts they are `rest`, like the days without the goal.
// When neither today nor a later day of the week gets a workout, the announcement looks for the
// next training day without sessions up to 20 days past Monday and names its weekday.
TrainingWeek week(const AppData& data, Date now, const Calendar& calendar);

// The title shown as a day's label: the words (split at spaces only) without a last word of one
// character when there are more, joined by single spaces, the first character upper-cased and
// the rest lower-cased ("Upper A" → "Upper", "Full Body B" → "Full body", "PUSH" → "Push",
// "A" → "A").
std::string shortTitle(std::string_view name);

}  // namespace Training
}  // namespace kova
