// The sample document: a complete, believable `AppData` built around a given moment.
//
// `sampleData` fills a new document with settings, a program, a history of days reaching back
// `days` days before today (day records, finished workouts, tasks with their focus sessions,
// meals), today's tasks and progress, optionally a workout and a focus session in progress, a
// plan for tomorrow, favourite meals and two blocking schedules. Most values drift with the
// day's place in the span, from 0 on its first day to 1 today, so the history shows progress:
// more deep work and cards, earlier bedtimes, a falling body weight; the workouts are
// prescribed by the training engine from the sample's own earlier sessions (demo_workouts.h).
//
// The build is deterministic: all variation comes from the generator of demo_generator.h,
// started from its seed at every call, and the order of the draws is fixed. It reads no clock
// and no stored data, takes days and times of day in the caller's calendar, and changes nothing
// but the document it returns. The tables below are built once, on first use (safe under
// concurrent first use), and shared read-only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/model/app_data.h"

namespace kova::DemoData {

// A dish the sample eats, with the time of day it is eaten.
struct Dish {
  std::string name;
  std::string note;
  int hour = 0;
  int minute = 0;
  int64_t calories = 0;  // kcal
  int64_t protein = 0;   // g
  int64_t carbs = 0;     // g
  int64_t fat = 0;       // g
};

// The dishes of the four meal slots, in order breakfast, lunch, dinner, snack; three dishes in
// each of the first three, two snacks.
const std::vector<std::vector<Dish>>& dishes();

// A course the sample studies, with the notes its tasks work through.
struct Course {
  std::string name;
  std::vector<std::string> notes;
};

// The four courses in order: "Asset pricing", "Econometrics", "Corporate finance",
// "Flashcards".
const std::vector<Course>& taskTitles();

// A task the sample plans; `dayOffset` is the day it lies on counted from today.
struct PlannedTask {
  std::string title;
  int64_t plannedMinutes = 0;
  int64_t dayOffset = 0;
};

// Today's four tasks, 260 planned minutes together.
const std::vector<PlannedTask>& todayTasks();
// The three tasks of the days ahead (1, 2 and 4 days after today).
const std::vector<PlannedTask>& upcomingTasks();

// The sample around `now`: today is the calendar day of `now`, and the history runs from
// `days` days before today up to today (none at all when `days` is negative; with 0, today
// alone, which then counts as the end of the span). `cardsToday` is today's number of cards;
// `trainedToday` whether today's workout (17:30, even after `now`) is finished;
// `workoutInProgress` whether a workout runs at `now`; `deepWorkToday` the minutes of deep work
// done today, spread over today's tasks in order; `focusRunning` whether a focus session runs at
// `now`; `mealsToday` whether today's breakfast, lunch and dinner up to `now` are logged.
// Cannot fail; equal arguments give equal documents.
AppData sampleData(Date now, const Calendar& calendar, int64_t days, int64_t cardsToday, bool trainedToday,
                   bool workoutInProgress, double deepWorkToday, bool focusRunning, bool mealsToday);

}  // namespace kova::DemoData
