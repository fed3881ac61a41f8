/*
 * Builds a sample document: a history made day by day from the oldest day to today, then today's
 * and the coming tasks, a plan for tomorrow, meals, favourites and block schedules. The steps
 * share one Build, whose document they append to and whose generator state the history's draws
 * advance from a fixed seed. The order and number of draws therefore matter: one draw more, fewer
 * or moved changes the days after it. The fixed tables of dishes, courses and tasks are picked
 * from by position, so their order counts too.
 */
#include "core/progress/demo_data.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <optional>
#include <set>
#include <utility>

#include "core/base/numbers.h"
#include "core/daily/focusing.h"
#include "core/daily/goals.h"
#include "core/model/day_key.h"
#include "core/progress/demo_generator.h"
#include "core/progress/demo_workouts.h"
#include "core/training/exercise_library.h"
#include "core/training/planner.h"
#include "core/variro/schedule.h"

namespace kova::DemoData {

// The position of a slot carries meaning: pastMeals treats slots from index 3 on as optional,
// addTodayMeals reads the first three, and the favourites take the first dish of slots 0, 3 and 1.
const std::vector<std::vector<Dish>>& dishes() {
  static const std::vector<std::vector<Dish>> table{
      {
          {"Porridge with banana", "Breakfast", 8, 10, 420, 14, 68, 9},
          {"Eggs on toast", "Breakfast", 8, 25, 460, 26, 38, 22},
          {"Skyr with oats and berries", "Breakfast", 7, 55, 390, 30, 50, 6},
      },
      {
          {"Chicken, rice and greens", "College hall", 12, 40, 640, 48, 70, 16},
          {"Salmon poke bowl", "Lunch", 13, 5, 610, 36, 72, 18},
          {"Lentil soup and bread", "College hall", 12, 50, 520, 24, 78, 11},
      },
      {
          {"Pasta with beef ragù", "Dinner", 19, 15, 780, 42, 92, 24},
          {"Stir-fry with tofu", "Dinner", 19, 40, 690, 34, 80, 22},
          {"Steak, potatoes and salad", "Dinner", 19, 30, 820, 56, 60, 36},
      },
      {
          {"Protein shake", "Snack", 16, 20, 180, 30, 8, 3},
          {"Apple and peanut butter", "Snack", 15, 45, 260, 7, 30, 13},
      },
  };
  return table;
}

// pastFocus picks a course modulo 4 and a note modulo the number of notes, so the table needs at
// least four courses, each with at least one note; a fifth course would not be picked.
// "Flashcards" is matched by name there and gets a title without a note.
const std::vector<Course>& taskTitles() {
  static const std::vector<Course> table{
      {"Asset pricing", {"lecture 5", "lecture 6", "lecture 7", "problem set 3", "revision"}},
      {"Econometrics", {"problem set 3", "problem set 4", "lecture notes", "past paper"}},
      {"Corporate finance", {"case notes", "lecture 4", "reading"}},
      {"Flashcards", {"Anki reviews"}},
  };
  return table;
}

// The minutes add up to todayPlannedMinutes (50 + 120 + 30 + 60 = 260); the two must change
// together, since addToday limits the time it lays out by that sum.
const std::vector<PlannedTask>& todayTasks() {
  static const std::vector<PlannedTask> table{
      {"Econometrics, problem set 4", 50, 0},
      {"Asset pricing, lecture 7", 120, 0},
      {"Flashcards", 30, 0},
      {"Corporate finance, case notes", 60, 0},
  };
  return table;
}

const std::vector<PlannedTask>& upcomingTasks() {
  static const std::vector<PlannedTask> table{
      {"Asset pricing, problem set 3", 90, 1},
      {"Econometrics, lecture notes", 60, 2},
      {"Corporate finance, reading", 45, 4},
  };
  return table;
}

namespace {

// The name of the sample user.
constexpr const char* sampleName = "A";

// Minutes of deep work today's four tasks plan together.
constexpr double todayPlannedMinutes = 260;

// Meals are kept for this many days back; older days have none.
constexpr int64_t mealDays = 99;

// The casts make the arguments match %lld on platforms where int64_t is long. Day and position
// together keep ids apart: the second task of 12 days ago is "d12-1".
std::string numbered(const char* prefix, int64_t a, int64_t b) {
  return format("%s%lld-%lld", prefix, static_cast<long long>(a), static_cast<long long>(b));
}

// A plain cast of a double outside the range of int64_t is undefined in C++, so conversions pass
// through the clamp.
int64_t whole(double x) {
  return clampToInt64(x, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
}
int64_t rounded(double x) { return whole(roundHalfAway(x)); }

// Today's weekday and the weekdays two, four and five days later (1 = Sunday … 7 = Saturday).
std::set<int64_t> trainingWeekdays(int w) {
  // The remainder wraps past Saturday: for w = 7 the others are 8 % 7 + 1 = 2, 10 % 7 + 1 = 4 and
  // 11 % 7 + 1 = 5. Today is in the set whatever w is, so addDay treats today as a training day.
  return {w, (w + 1) % 7 + 1, (w + 3) % 7 + 1, (w + 4) % 7 + 1};
}

// Everything one call works on: the document, the generator and the call's arguments.
struct Build {
  AppData data;
  // Passed by reference to each draw; a copy would repeat the same numbers.
  uint64_t state = seed;
  Date now;
  Date today;
  // A reference, so the caller's calendar must outlive the Build.
  const Calendar& calendar;
  int64_t days;
};

// Callers pass the length of the task list before the push as `order`, which makes it the task's
// index there. No `doneAt` leaves the task open.
DayTask task(std::string id, std::string title, std::string day, int64_t plannedMinutes, std::size_t order,
             std::optional<Date> doneAt, Date modifiedAt) {
  DayTask t;
  t.id = std::move(id);
  t.title = std::move(title);
  t.day = std::move(day);
  t.plannedMinutes = plannedMinutes;
  t.order = static_cast<double>(order);
  t.doneAt = doneAt;
  t.modifiedAt = modifiedAt;
  return t;
}

FocusSession focus(std::string id, std::string taskID, std::string title, std::string day, Date startedAt,
                   std::optional<Date> endedAt, Date modifiedAt) {
  FocusSession f;
  f.id = std::move(id);
  f.taskID = std::move(taskID);
  f.title = std::move(title);
  f.day = std::move(day);
  f.startedAt = startedAt;
  f.endedAt = endedAt;
  f.pausedSeconds = 0;
  f.modifiedAt = modifiedAt;
  return f;
}

// A meal of the dish; with a scale, its energy to the nearest 10 kcal and its macros to the
// nearest gram of the scaled amounts, else the dish's own amounts.
Meal meal(std::string id, std::string day, Date at, const Dish& dish, std::optional<double> scale) {
  Meal m;
  m.id = std::move(id);
  m.day = std::move(day);
  m.at = at;
  m.name = dish.name;
  m.note = dish.note;
  m.calories = dish.calories;
  m.protein = dish.protein;
  m.carbs = dish.carbs;
  m.fat = dish.fat;
  if (scale) {
    // Dividing by 10 before rounding gives the step of 10: 420 kcal at scale 1.03 is 43.26,
    // rounded to 43, stored as 430.
    m.calories = rounded(static_cast<double>(dish.calories) * *scale / 10) * 10;
    m.protein = rounded(static_cast<double>(dish.protein) * *scale);
    m.carbs = rounded(static_cast<double>(dish.carbs) * *scale);
    m.fat = rounded(static_cast<double>(dish.fat) * *scale);
  }
  m.modifiedAt = at;
  return m;
}

FavoriteMeal favorite(std::string id, const Dish& dish, Date now) {
  return FavoriteMeal{std::move(id), dish.name, dish.calories, dish.protein, dish.carbs, dish.fat, now};
}

// The focus sessions and tasks of a past day: two or three equal stretches from 9:10 with
// 20-minute breaks between them.
void pastFocus(Build& b, int64_t daysAgo, Date day, const std::string& key, int64_t deep) {
  const int64_t n = deep > 150 ? 3 : 2;
  // Each stretch is rounded to 5 minutes, so the sum can differ from `deep`: 200 minutes make
  // three stretches of 65, 195 together.
  const int64_t minutes = rounded(static_cast<double>(deep) / static_cast<double>(n) / 5) * 5;
  Date start = b.calendar.settingTime(day, 9, 10).value_or(day);
  // The starting note moves on every three days and then with each stretch; the remainder below
  // wraps it to the course's own list.
  int64_t noteIndex = daysAgo / 3;
  const auto& courses = taskTitles();
  for (int64_t k = 0; k < n; ++k) {
    const int64_t c = draw(b.state) < 0.3 ? 1 : 0;
    // The step of 2 keeps neighbouring stretches on different courses unless the draw shifts one:
    // 6 days ago, the first stretch takes course 2 or 3 and the second course 0 or 1.
    const Course& course = courses[static_cast<std::size_t>((daysAgo % 4 + 2 * k + c) % 4)];
    const auto note = static_cast<std::size_t>(noteIndex % static_cast<int64_t>(course.notes.size()));
    const std::string title = course.name == "Flashcards" ? course.name : course.name + ", " + course.notes[note];
    const Date end = start + static_cast<double>(minutes) * 60;
    const std::string taskID = numbered("d", daysAgo, k);
    b.data.tasks.push_back(task(taskID, title, key, minutes, b.data.tasks.size(), end, start));
    b.data.focusSessions.push_back(focus(numbered("f", daysAgo, k), taskID, title, key, start, end, start));
    start = end + 1200;
    noteIndex += 1;
  }
}

// The meals of a past day: none when its first draw is below 0.12; otherwise breakfast, lunch
// and dinner, and the snack when its own draw is below 0.6, each scaled by a draw.
void pastMeals(Build& b, int64_t daysAgo, Date day, const std::string& key, double p) {
  if (draw(b.state) < 0.12) return;
  const auto& slots = dishes();
  for (std::size_t slot = 0; slot < slots.size(); ++slot) {
    // The short circuit means only the snack takes this draw; breakfast, lunch and dinner go
    // straight to their scale draw.
    if (slot >= 3 && !(draw(b.state) < 0.6)) continue;
    const std::vector<Dish>& choices = slots[slot];
    // The dish rotates with the day and is offset by the slot: 5 days ago, lunch (slot 1) takes (5
    // + 1) % 3 = 0, its first dish.
    const auto index = (daysAgo + static_cast<int64_t>(slot)) % static_cast<int64_t>(choices.size());
    const Dish& dish = choices[static_cast<std::size_t>(index)];
    const Date at = b.calendar.settingTime(day, dish.hour, dish.minute).value_or(day);
    const double scale = 0.9 + 0.25 * draw(b.state) + 0.05 * p;
    b.data.meals.push_back(meal(numbered("m", daysAgo, static_cast<int64_t>(slot)), key, at, dish, scale));
  }
}

// One day of the history, today included.
void addDay(Build& b, int64_t daysAgo, const std::set<int64_t>& weekdays, bool trainedToday, int64_t cardsToday) {
  const bool isToday = daysAgo == 0;
  const Date day = DayKey::adding(-daysAgo, b.today, b.calendar);
  const std::string key = DayKey::key(day, b.calendar);

  // Taken on every day, today too, before anything depends on the kind of day. The trend p below
  // runs from 0 on the oldest day to 1 today; with 10 days, 5 days ago gives 0.5.
  const double u0 = draw(b.state);
  // A span of 0 has today alone, which ends the span: 0 / 0 would leave p without a value.
  const double p = b.days == 0 ? 1.0 : 1.0 - static_cast<double>(daysAgo) / static_cast<double>(b.days);
  // Off days thin out as the trend rises: a draw of 0.1 makes one at p = 0, where the limit is
  // 0.16, but not at p = 1, where it is 0.08.
  const bool offDay = 0.16 - 0.08 * p > u0;
  const bool training = weekdays.count(b.calendar.weekday(day)) > 0;

  if (training) {
    if (!isToday) {
      const double u1 = draw(b.state);
      const bool missed = offDay ? u1 < 0.5 : u1 < 0.07;
      if (!missed) dayWorkout(b.data, day, b.calendar, b.state);
    } else if (trainedToday) {
      dayWorkout(b.data, day, b.calendar, b.state);
    }
  }

  int64_t deep = 0;
  int64_t cards = cardsToday;
  if (!isToday) {
    // Both draws come before the branch, so an off day and a normal day advance the generator
    // equally here.
    const double forDeep = draw(b.state);
    const double forCards = draw(b.state);
    if (offDay) {
      deep = rounded(40 + 80 * forDeep);
      cards = whole(60 + 90 * forCards);
    } else {
      // With p = 1 and a draw of 0.5 this is 140 + 40 + 30 = 210 minutes, which pastFocus splits
      // into three stretches of 70.
      deep = rounded(140 + 40 * p + 60 * forDeep);
      cards = whole(150 + 50 * p + 60 * forCards);
    }
  }

  const double r = draw(b.state);
  const double retention = 0.86 + 0.05 * p + (r - 0.5) * 0.04;
  const double s = draw(b.state);
  const double bed = 1370 - 40 * p + (s - 0.5) * 50;  // minutes after midnight; 1370 is 22:50

  DemoDay demo;
  demo.cards = cards;
  demo.retention = retention;
  demo.deepWorkGoal = b.data.settings.deepWorkGoalMinutes;
  demo.training = training;
  demo.bedtimeGoal = b.data.settings.bedtimeMinutes;
  // Only past days get a bedtime; today's demo keeps the field's default.
  if (!isToday) demo.bedtime = bed;
  demo.leaveSleepUnconfirmed = offDay;
  demo.trend = p;
  demo.skipWeighing = daysAgo % 2 != 0;
  b.data.fillDemo(key, demo, b.state);

  // Today's tasks, sessions and meals come from addToday and addTodayMeals, so the drawn ones are
  // for past days only.
  if (isToday) return;
  if (deep > 0) pastFocus(b, daysAgo, day, key, deep);
  if (daysAgo <= mealDays) pastMeals(b, daysAgo, day, key, p);
}

// Today's tasks in order, the deep work done spread over them; the task being worked on has
// the running session when a session runs.
void addToday(Build& b, double deepWorkToday, bool focusRunning, const std::string& todayKey) {
  const double done = std::min(todayPlannedMinutes, deepWorkToday);
  Date start = b.calendar.settingTime(b.today, 9, 10).value_or(b.today);
  // The hour on top of the work covers the 15-minute gaps between tasks, so no finished session
  // ends after now. With 100 minutes done the span is 9,600 seconds: at 11:00, a start at 9:10
  // would reach 11:50, so the start moves back to 8:20.
  const double span = done * 60 + 3600;
  if (start + span > b.now) start = b.now - span;

  double remaining = deepWorkToday;
  const auto& rows = todayTasks();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const PlannedTask& row = rows[i];
    const std::string id = format("t%zu", i + 1);
    const double planned = static_cast<double>(row.plannedMinutes);
    // The work fills the tasks in order: 100 minutes finish the first task (50), leave the second
    // at 50 of 120 and give the rest nothing. So at most one task is partly done, and only that
    // one can hold the running session.
    const double worked = std::min(planned, remaining);
    const std::optional<Date> doneAt = worked >= planned ? std::optional<Date>(start + worked * 60) : std::nullopt;
    b.data.tasks.push_back(task(id, row.title, todayKey, row.plannedMinutes, b.data.tasks.size(), doneAt, start));
    remaining -= worked;
    if (!(worked > 0)) continue;
    const std::string focusID = format("ft%zu", i + 1);
    if (focusRunning && worked < planned) {
      // Started so that the elapsed time up to now equals the minutes worked, whatever the
      // laid-out start is.
      b.data.focusSessions.push_back(focus(focusID, id, row.title, todayKey, b.now - worked * 60, std::nullopt, start));
    } else {
      b.data.focusSessions.push_back(focus(focusID, id, row.title, todayKey, start, start + worked * 60, start));
    }
    start += worked * 60 + 900;
  }
}

// A running session on today's last open task when none runs yet.
void addRunningFocus(Build& b, const std::string& todayKey) {
  // Needed when the work ends exactly on a task boundary, as with 0 or 50 minutes, because
  // addToday then finds no partly done task to run. If all of today's tasks are done, no session
  // is added.
  if (Focusing::running(b.data)) return;
  for (auto it = b.data.tasks.rbegin(); it != b.data.tasks.rend(); ++it) {
    if (it->day != todayKey || it->doneAt) continue;
    FocusSession f = focus("ft-now", it->id, it->title, it->day, b.now - 1934, std::nullopt, b.now);
    b.data.focusSessions.push_back(std::move(f));
    return;
  }
}

void addTodayMeals(Build& b, const std::string& todayKey) {
  const auto& slots = dishes();
  for (std::size_t slot = 0; slot < 3; ++slot) {
    // Takes dish 0, 1 and 2 of the three slots in turn. Dishes timed after now are left out, so at
    // 14:00 only the 8:10 breakfast and the 13:05 lunch are added.
    const Dish& dish = slots[slot][slot % slots[slot].size()];
    const std::optional<Date> at = b.calendar.settingTime(b.today, dish.hour, dish.minute);
    if (!at || *at > b.now) continue;
    b.data.meals.push_back(meal(format("m-today-%zu", slot), todayKey, *at, dish, std::nullopt));
  }
}

}  // namespace

AppData sampleData(Date now, const Calendar& calendar, int64_t days, int64_t cardsToday, bool trainedToday,
                   bool workoutInProgress, double deepWorkToday, bool focusRunning, bool mealsToday) {
  const Date today = calendar.startOfDay(now);
  const std::set<int64_t> weekdays = trainingWeekdays(calendar.weekday(today));
  // −INT64_MIN does not exist; one day less changes nothing that a calendar could show.
  const int64_t back = days == std::numeric_limits<int64_t>::min() ? std::numeric_limits<int64_t>::max() : -days;
  const Date first = DayKey::adding(back, today, calendar);

  Settings settings = Settings::make(sampleName, 180, weekdays, 55, 1320, 78.0,
                                     std::string(Settings::defaultNotionDatabaseID), DayKey::key(first, calendar),
                                     true, true);
  settings.breakWaitSeconds = 20;
  settings.longestBreakMinutes = 15;
  settings.longestVacationDays = 7;
  const std::vector<Equipment>& kinds = allEquipment();
  Program program = Planner::program(4, std::set<Equipment>(kinds.begin(), kinds.end()), EquipmentPreference::balanced,
                                     ExerciseLibrary::all());

  Build b{AppData::make(std::move(settings), std::move(program)), seed, now, today, calendar, days};

  // Oldest first, so the lists grow in day order and the draws keep their sequence. With `days` at
  // 0 only today is made; with a negative value the loop makes no day at all.
  for (int64_t daysAgo = days; daysAgo >= 0; --daysAgo) addDay(b, daysAgo, weekdays, trainedToday, cardsToday);

  const std::string todayKey = DayKey::key(today, calendar);
  const std::string tomorrowKey = DayKey::key(DayKey::adding(1, today, calendar), calendar);
  addToday(b, deepWorkToday, focusRunning, todayKey);
  // Must follow addToday, whose open tasks and possible running session it looks at.
  if (focusRunning) addRunningFocus(b, todayKey);

  const auto& upcoming = upcomingTasks();
  for (std::size_t i = 0; i < upcoming.size(); ++i) {
    const PlannedTask& row = upcoming[i];
    b.data.tasks.push_back(task(format("a%zu", i + 1), row.title,
                                DayKey::key(DayKey::adding(row.dayOffset, today, calendar), calendar),
                                row.plannedMinutes, b.data.tasks.size(), std::nullopt, now));
  }

  const DayGoals goals = Goals::dayGoals(tomorrowKey, b.data, calendar);
  // An hour less than the usual goal, but at least 60 minutes: a goal of 180 gives 120, a goal of
  // 100 gives 60. Tomorrow's training and sleep goals are passed on as they were read.
  const int64_t tomorrowsDeepWork = std::max<int64_t>(b.data.settings.deepWorkGoalMinutes - 60, 60);
  Goals::planDay(tomorrowsDeepWork, goals.training, goals.sleepBy, tomorrowKey, b.data, now, calendar);

  if (mealsToday) addTodayMeals(b, todayKey);

  const auto& slots = dishes();
  b.data.favoriteMeals = {favorite("fav1", slots[0][0], now), favorite("fav2", slots[3][0], now),
                          favorite("fav3", slots[1][0], now)};

  // The qualifier is required: the bool parameter of the same name hides the function here.
  if (workoutInProgress) DemoData::workoutInProgress(b.data, now, calendar);

  b.data.variro.schedules = {
      BlockSchedule("mornings", "Mornings", VariroMode::hard, "social", 540, 720, {2, 3, 4, 5, 6}, now),
      BlockSchedule("evenings", "Evenings", VariroMode::soft, "social", 1260, 420, {1, 2, 3, 4, 5, 6, 7}, now),
  };
  // A member of a local object is not moved implicitly on return; without std::move the whole
  // document would be copied.
  return std::move(b.data);
}

}  // namespace kova::DemoData
