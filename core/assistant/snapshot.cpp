#include "core/assistant/snapshot.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <set>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/assistant/snapshot_days.h"
#include "core/assistant/snapshot_exercises.h"
#include "core/assistant/snapshot_orders.h"
#include "core/assistant/snapshot_records.h"
#include "core/assistant/snapshot_sessions.h"
#include "core/assistant/snapshot_training.h"
#include "core/assistant/snapshot_values.h"
#include "core/assistant/snapshot_variro.h"
#include "core/base/clock_text.h"
#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/daily/focusing.h"
#include "core/daily/food_targets.h"
#include "core/daily/goals.h"
#include "core/daily/nutrition.h"
#include "core/daily/streaks.h"
#include "core/daily/task_list.h"
#include "core/model/day_key.h"
#include "core/training/exercise_library.h"
#include "core/workouts/planned_workout.h"
#include "core/workouts/session_stamps.h"
#include "core/workouts/session_summary.h"
#include "core/workouts/workout_start.h"

namespace kova::Snapshot {

namespace {

constexpr std::array<std::string_view, 7> shortWeekdays{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// What one call works from, made once.
struct Context {
  const AppData& data;
  Date now;
  const Calendar& calendar;
  Formatter formatter;
  std::string today;
  std::string historyStart;  // the first day key inside the history
  std::string windowEnd;     // the last day key of "upcoming"
  DayIndex index;
  std::map<std::string, NutritionTotals> totals;
};

// The parts of the document that the task rows of the snapshot's days read, cut down once per
// call so that the rows of each day do not walk every task and focus session ever kept. Every
// day whose rows the snapshot lists lies on or after the history start, and `Tasks::rows` of such
// a day reads the tasks of that day, the task of each of the day's focus sessions (found by id
// among all tasks), the day's focus sessions and the running one, the day's record, and on
// tomorrow's list also the open tasks of today and earlier days. `recent` holds the tasks of the
// history and after, every task one of its focus sessions names, the focus sessions of the history
// and after and every open one, and the records of the history and after, each list in stored
// order; `withOpen`, for tomorrow's list, adds the open tasks up to today.
struct RowSources {
  AppData recent;
  AppData withOpen;
  std::string tomorrow;  // the day `Tasks::rows` carries open tasks onto

  explicit RowSources(const Context& c) {
    recent.settings = c.data.settings;
    std::set<std::string_view> named;
    for (const FocusSession& session : c.data.focusSessions) {
      if (session.day >= c.historyStart || session.isOpen()) {
        recent.focusSessions.push_back(session);
        if (session.taskID) named.insert(*session.taskID);
      }
    }
    withOpen.settings = c.data.settings;
    withOpen.focusSessions = recent.focusSessions;
    for (const DayTask& task : c.data.tasks) {
      const bool kept = task.day >= c.historyStart || named.count(task.id);
      if (kept) recent.tasks.push_back(task);
      if (kept || (task.isOpen() && task.day <= c.today)) withOpen.tasks.push_back(task);
    }
    recent.days.insert(c.data.days.lower_bound(c.historyStart), c.data.days.end());
    withOpen.days = recent.days;
    tomorrow = DayKey::key(DayKey::adding(1, c.now, c.calendar), c.calendar);
  }

  // `Tasks::rows` of the day, which must not lie before the history start.
  std::vector<TaskRow> rows(const std::string& dayKey, const Context& c) const {
    return Tasks::rows(dayKey, dayKey == tomorrow ? withOpen : recent, c.now, c.calendar);
  }
};

nlohmann::json taskRows(const std::string& dayKey, const Context& c, const RowSources& sources) {
  const std::vector<TaskRow> listed = sources.rows(dayKey, c);
  nlohmann::json rows = arrayOf(listed.size());
  for (const TaskRow& row : listed) rows.push_back(taskRow(row));
  return rows;
}

nlohmann::json settingsObject(const AppData& data, const FoodTargets& targets) {
  const Settings& s = data.settings;
  nlohmann::json setByHand = nlohmann::json::array();
  for (FoodTargets::Part part : FoodTargets::allParts) {
    if (targets.setByHand.count(part)) setByHand.push_back(FoodTargets::text(part));
  }
  nlohmann::json nutrition = {{"set_by_hand", std::move(setByHand)}, {"aim", targets.aim}, {"why", targets.reason}};
  if (s.goalWeight) nutrition["goal_weight_kg"] = *s.goalWeight;
  if (!targets.finding.empty()) nutrition["last_weekly_look"] = targets.finding;
  if (s.coach && !s.calorieTarget) nutrition["looked_over_on"] = s.coach->reviewedOn;

  nlohmann::json trainingDays = nlohmann::json::array();
  for (int64_t weekday : weekdaysInOrder(s.trainingWeekdays)) {
    if (auto key = weekdayKey(weekday)) trainingDays.push_back(*key);
  }
  nlohmann::json object = nlohmann::json::object();
  object["deep_work_goal_minutes"] = s.deepWorkGoalMinutes;
  object["calorie_target"] = targets.calories;
  object["protein_target_g"] = targets.protein;
  object["carb_target_g"] = targets.carbs;
  object["fat_target_g"] = targets.fat;
  object["nutrition_targets_set"] = !targets.setByHand.empty();
  object["nutrition_targets"] = std::move(nutrition);
  object["bedtime_goal"] = Describe::clockOfDouble(static_cast<double>(s.bedtimeMinutes));
  object["bodyweight_kg"] = s.bodyweight;
  object["session_minutes"] = s.sessionMinutes;
  object["training_days"] = std::move(trainingDays);
  object["claude_can_change"] = s.claudeCanChange;
  return object;
}

nlohmann::json focusObject(const Focus& focus) {
  nlohmann::json object = {{"screen", focus.screen}};
  if (focus.subject) object["subject"] = *focus.subject;
  if (focus.exerciseID) object["exercise_id"] = *focus.exerciseID;
  if (focus.note) object["note"] = *focus.note;
  return object;
}

nlohmann::json programObject(const AppData& data, const std::optional<PlannedWorkout>& next) {
  nlohmann::json weekdays = nlohmann::json::array();
  for (int64_t weekday : weekdaysInOrder(data.settings.trainingWeekdays)) {
    if (weekday >= 1) weekdays.push_back(shortWeekdays[static_cast<std::size_t>((weekday - 1) % 7)]);
  }
  nlohmann::json workouts = nlohmann::json::array();
  for (std::size_t i = 0; i < data.program.workouts.size(); ++i) {
    workouts.push_back(programWorkout(static_cast<int64_t>(i), data.program.workouts[i], data));
  }
  return {{"split", data.program.splitName},
          {"training_weekdays", std::move(weekdays)},
          {"next_workout", next ? next->workout.name : std::string()},
          {"workouts", std::move(workouts)}};
}

// The keys of the map up to `today`, newest first, at most `dayLimit` of them.
template <class Map>
void newestKeys(const Map& map, const std::string& today, std::vector<const std::string*>& keys) {
  std::size_t taken = 0;
  for (auto it = std::make_reverse_iterator(map.upper_bound(today)); it != map.rend() && taken < dayLimit;
       ++it, ++taken) {
    keys.push_back(&it->first);
  }
}

// Today and every earlier day with data, newest first, the first `dayLimit`. Every source is
// ordered by day key, so only the newest `dayLimit` days of each can make the list.
std::vector<std::string> dayKeys(const Context& c) {
  std::vector<const std::string*> keys{&c.today};
  newestKeys(c.data.days, c.today, keys);
  newestKeys(c.index.focusSeconds, c.today, keys);
  newestKeys(c.index.workouts, c.today, keys);
  newestKeys(c.totals, c.today, keys);
  std::sort(keys.begin(), keys.end(), [](const std::string* a, const std::string* b) { return *a > *b; });
  keys.erase(std::unique(keys.begin(), keys.end(), [](const std::string* a, const std::string* b) { return *a == *b; }),
             keys.end());
  if (keys.size() > dayLimit) keys.resize(dayLimit);
  std::vector<std::string> newest;
  newest.reserve(keys.size());
  for (const std::string* key : keys) newest.push_back(*key);
  return newest;
}

nlohmann::json daysList(const Context& c, const RowSources& sources) {
  const DayLists lists = DayLists::of(c.data, c.calendar);
  const std::vector<std::string> keys = dayKeys(c);
  nlohmann::json days = arrayOf(keys.size());
  for (const std::string& key : keys) {
    nlohmann::json entry = day(dayStatus(key, c.data, c.index, c.calendar), c.data, c.totals, c.now, c.calendar, lists);
    if (key >= c.historyStart) {
      nlohmann::json rows = taskRows(key, c, sources);
      if (!rows.empty()) entry["tasks"] = std::move(rows);
    }
    days.push_back(std::move(entry));
  }
  return days;
}

nlohmann::json todayObject(const Context& c, const RowSources& sources, const StreakSummary& streaks,
                           const std::optional<PlannedWorkout>& next) {
  nlohmann::json entry = day(dayStatus(c.today, c.data, c.index, c.calendar), c.data, c.totals, c.now, c.calendar);
  entry["streak_days"] = streaks.current;
  entry["best_streak_days"] = streaks.best;
  if (next) entry["next_workout"] = next->workout.name;
  entry["tasks"] = taskRows(c.today, c, sources);
  nlohmann::json meals = nlohmann::json::array();
  for (const Meal& m : Nutrition::meals(c.today, c.data)) meals.push_back(meal(m, c.calendar));
  entry["meals"] = std::move(meals);
  return entry;
}

nlohmann::json upcomingList(const Context& c, const RowSources& sources) {
  nlohmann::json upcoming = arrayOf(static_cast<std::size_t>(upcomingDays));
  for (int64_t i = 0; i < upcomingDays; ++i) {
    const std::string key = DayKey::key(DayKey::adding(i, c.now, c.calendar), c.calendar);
    const DayGoals goals = Goals::dayGoals(key, c.data, c.calendar);
    nlohmann::json entry = nlohmann::json::object();
    entry["date"] = key;
    entry["deep_work_goal_minutes"] = goals.deepWorkMinutes;
    entry["training_planned"] = goals.training;
    addPlan(key, dayStatus(key, c.data, c.index, c.calendar), c.data, c.calendar, entry);
    entry["tasks"] = taskRows(key, c, sources);
    upcoming.push_back(std::move(entry));
  }
  return upcoming;
}

nlohmann::json laterTasks(const Context& c) {
  std::vector<const DayTask*> later;
  for (const DayTask& task : c.data.tasks) {
    if (task.day > c.windowEnd) later.push_back(&task);
  }
  std::stable_sort(later.begin(), later.end(), [](const DayTask* a, const DayTask* b) { return earlierTask(*a, *b); });
  nlohmann::json list = nlohmann::json::array();
  for (std::size_t i = 0; i < later.size() && i < laterTaskLimit; ++i) {
    nlohmann::json entry = nlohmann::json::object();
    entry["id"] = later[i]->id;
    entry["title"] = later[i]->title;
    entry["date"] = later[i]->day;
    list.push_back(std::move(entry));
  }
  return list;
}

nlohmann::json focusSessions(const Context& c) {
  std::vector<const FocusSession*> recent;
  for (const FocusSession& session : c.data.focusSessions) {
    if (session.day >= c.historyStart) recent.push_back(&session);
  }
  std::stable_sort(recent.begin(), recent.end(),
                   [](const FocusSession* a, const FocusSession* b) { return newerFocusSession(*a, *b); });
  nlohmann::json list = arrayOf(recent.size());
  for (const FocusSession* session : recent) list.push_back(focusSession(*session, c.formatter, c.now));
  return list;
}

nlohmann::json mealsList(const Context& c) {
  std::vector<const Meal*> recent;
  for (const Meal& m : c.data.meals) {
    if (m.day >= c.historyStart) recent.push_back(&m);
  }
  std::stable_sort(recent.begin(), recent.end(), [](const Meal* a, const Meal* b) { return newerMeal(*a, *b); });
  nlohmann::json list = arrayOf(recent.size());
  for (const Meal* m : recent) list.push_back(meal(*m, c.calendar));
  return list;
}

nlohmann::json sessionsList(const Context& c, SetTexts& texts) {
  const std::vector<SessionSummary> summaries = Workouts::summaries(c.data);
  std::vector<std::size_t> newest(c.data.sessions.size());
  for (std::size_t i = 0; i < newest.size(); ++i) newest[i] = i;
  std::stable_sort(newest.begin(), newest.end(),
                   [&](std::size_t a, std::size_t b) { return newerSession(c.data.sessions[a], c.data.sessions[b]); });
  nlohmann::json list = arrayOf(newest.size());
  for (std::size_t i : newest) list.push_back(session(c.data.sessions[i], summaries[i], c.formatter, c.calendar, texts));
  return list;
}

nlohmann::json exercisesList(const Context& c, SetTexts& texts) {
  std::vector<std::string_view> ids;
  std::unordered_set<std::string_view> seen;
  const auto add = [&](std::string_view id) {
    if (seen.insert(id).second) ids.push_back(id);
  };
  for (const WorkoutPlan& plan : c.data.program.workouts) {
    for (const PlannedExercise& lift : plan.exercises) add(lift.exerciseID);
  }
  if (c.data.activeSession) {
    for (const SessionExercise& lift : c.data.activeSession->exercises) add(lift.exerciseID);
  }
  for (const WorkoutSession& session : c.data.sessions) {
    for (const SessionExercise& lift : session.exercises) add(lift.exerciseID);
  }

  std::set<std::string, std::less<>> known;
  for (std::string_view id : ids) {
    if (ExerciseLibrary::definition(id) != nullptr) known.emplace(id);
  }
  const auto logs = liftLogs(c.data.sessions);
  const auto prescribed = Workouts::prescribeEach(known, 3, c.data, c.now, c.calendar);
  const std::vector<LiftLogEntry> none;
  nlohmann::json list = arrayOf(known.size());
  for (std::string_view id : ids) {
    const ExerciseDefinition* definition = ExerciseLibrary::definition(id);
    if (definition == nullptr) continue;
    const auto log = logs.find(id);
    const auto next = prescribed.find(id);
    list.push_back(exercise(*definition, log != logs.end() ? log->second : none,
                            next != prescribed.end() ? std::optional<SessionExercise>(next->second) : std::nullopt,
                            c.data, c.calendar, c.data.settings.bodyweight, texts));
  }
  return list;
}

}  // namespace

nlohmann::json build(const AppData& data, const std::optional<Focus>& focus, const std::optional<RestState>& rest,
                     Date now, const Calendar& calendar) {
  Context c{data,
            now,
            calendar,
            Formatter(calendar),
            DayKey::key(now, calendar),
            DayKey::key(DayKey::adding(-historyDays, now, calendar), calendar),
            DayKey::key(DayKey::adding(upcomingDays - 1, now, calendar), calendar),
            Goals::dayIndex(data, now, calendar),
            Nutrition::totalsByDay(data)};
  const StreakSummary streaks = Goals::streaks(data, c.index, now, calendar);
  std::optional<PlannedWorkout> next;
  if (!data.program.workouts.empty()) next = Workouts::next(data, now);
  const FoodTargets targets = Coach::targets(data.settings);
  const RowSources sources(c);
  SetTexts texts;

  nlohmann::json snapshot = nlohmann::json::object();
  snapshot["schema"] = schema;
  snapshot["generated_at"] = c.formatter(now);
  snapshot["timezone"] = calendar.identifier();
  snapshot["settings"] = settingsObject(data, targets);
  if (focus) snapshot["focus"] = focusObject(*focus);
  snapshot["today"] = todayObject(c, sources, streaks, next);
  if (std::optional<FocusSession> running = Focusing::running(data)) {
    snapshot["focus_session"] = focusSession(*running, c.formatter, now);
  }
  if (data.activeSession) snapshot["active_workout"] = activeWorkout(*data.activeSession, rest, data, now);
  snapshot["variro"] = variro(data, c.formatter, now, calendar);
  snapshot["program"] = programObject(data, next);
  snapshot["days"] = daysList(c, sources);
  snapshot["upcoming"] = upcomingList(c, sources);
  snapshot["later_tasks"] = laterTasks(c);
  snapshot["focus_sessions"] = focusSessions(c);
  snapshot["meals"] = mealsList(c);
  nlohmann::json favorites = nlohmann::json::array();
  for (const FavoriteMeal& favorite : data.favoriteMeals) favorites.push_back(favoriteMeal(favorite));
  snapshot["favorite_meals"] = std::move(favorites);
  snapshot["sessions"] = sessionsList(c, texts);
  snapshot["exercises"] = exercisesList(c, texts);
  nlohmann::json library = arrayOf(ExerciseLibrary::all().size());
  for (const ExerciseDefinition& definition : ExerciseLibrary::all()) library.push_back(libraryEntry(definition));
  snapshot["library"] = std::move(library);
  return snapshot;
}

std::string json(const nlohmann::json& snapshot) {
  try {
    return kova::json::writeTree(snapshot, false, kova::json::WholeReals::withFraction);
  } catch (const EncodeError&) {
    // Only a number that is not finite gets here: texts are always written.
    return "{}";
  }
}

}  // namespace kova::Snapshot
