/*
 * Builds the picture of the document that the assistant reads, as a tree of nodes, and writes it
 * out as JSON. `build` first gathers what several sections need into a `Context` and a
 * `RowSources`, then calls one function per section, which reads from these and returns a node
 * made in the tree's arena. The preparation has a fixed order: the session days feed the day
 * index, the index feeds the streaks and the list of days, and the oldest listed day limits the
 * `DayLists`. The two `json` functions turn a finished snapshot into text.
 */
#include "core/assistant/snapshot.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <memory_resource>
#include <set>
#include <string_view>
#include <unordered_map>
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

// Weekday 1 is Sunday, so the name of a weekday stands at index weekday − 1.
constexpr std::array<std::string_view, 7> shortWeekdays{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// What one call works from, made once.
struct Context {
  std::pmr::memory_resource& arena;  // of the snapshot's tree
  // The context refers to the document and the calendar and does not own them, so both must
  // outlive it.
  const AppData& data;
  Date now;
  const Calendar& calendar;
  Formatter formatter;
  std::string today;
  // Day keys compare as text in date order, for example "2026-12-09" before "2026-12-10". That is
  // why the windows below are tested with plain string comparisons.
  std::string historyStart;  // the first day key inside the history
  std::string windowEnd;     // the last day key of "upcoming"
  // Filled after construction, because it is computed from `sessionDays`.
  DayIndex index;
  std::vector<std::string> sessionDays;  // the day key of each stored session, in stored order
  // Ordered by day key, which `newestKeys` relies on to walk back from today.
  std::map<std::string, NutritionTotals> totals;
};

// The parts of the document that the task rows of one of the snapshot's days read, gathered by
// day once per call so that the rows of each day do not walk every task and focus session ever
// kept. Every day whose rows the snapshot lists lies on or after the history start, and
// `Tasks::rows` of such a day reads the tasks of that day, every task of an id that one of the
// day's focus sessions names (the first of them in stored order counts), the day's focus sessions
// and the running one (the last open one), the day's record, and on tomorrow's list also the open
// tasks of today and earlier days. A day's rows are taken from just those, each list in stored
// order.
struct RowSources {
  // Positions in the document's lists.
  struct Day {
    std::vector<std::size_t> tasks;
    std::vector<std::size_t> sessions;
  };
  // The keys are views of the day strings inside the document, so the document must not change
  // while a `RowSources` is in use. The ids in `tasksOfID` are views in the same way.
  std::map<std::string_view, Day, std::less<>> days;  // the days from the history start on
  std::unordered_map<std::string_view, std::vector<std::size_t>> tasksOfID;  // ids those days' sessions name
  std::vector<std::size_t> openSessions;
  std::vector<std::size_t> carried;  // the open tasks up to today
  std::string tomorrow;              // the day `Tasks::rows` carries open tasks onto

  // The focus sessions are walked first, because the walk over the tasks needs to know which ids
  // they name.
  explicit RowSources(const Context& c) {
    const std::vector<FocusSession>& sessions = c.data.focusSessions;
    for (std::size_t i = 0; i < sessions.size(); ++i) {
      const FocusSession& session = sessions[i];
      if (session.day >= c.historyStart) {
        days[session.day].sessions.push_back(i);
        // Just registers the id with an empty list; a second session with the same id changes
        // nothing. The positions come from the loop over the tasks.
        if (session.taskID) tasksOfID.try_emplace(*session.taskID);
      }
      // Outside the check of the day on purpose: a session still open from before the history
      // start can be the running one.
      if (session.isOpen()) openSessions.push_back(i);
    }
    const std::vector<DayTask>& tasks = c.data.tasks;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
      const DayTask& task = tasks[i];
      if (task.day >= c.historyStart) days[task.day].tasks.push_back(i);
      // Collects the named task whatever its day, as a session may belong to a task that has since
      // moved to another day or lies before the history.
      if (const auto named = tasksOfID.find(task.id); named != tasksOfID.end()) named->second.push_back(i);
      if (task.isOpen() && task.day <= c.today) carried.push_back(i);
    }
    // Must be the same day that `Tasks::rows` treats as tomorrow, otherwise the carried tasks
    // would be handed over for the wrong list.
    tomorrow = DayKey::key(DayKey::adding(1, c.now, c.calendar), c.calendar);
  }

  // `Tasks::rows` of the day, which must not lie before the history start.
  std::vector<TaskRow> rows(const std::string& dayKey, const Context& c) const {
    // Both lists are gathered as positions that may repeat and are put in order later. A task at
    // position 4 that is on the day and also named by two of its sessions gives 4 three times and
    // is passed on once.
    std::vector<std::size_t> taskAt;
    std::vector<std::size_t> sessionAt = openSessions;
    if (const auto day = days.find(dayKey); day != days.end()) {
      taskAt = day->second.tasks;
      sessionAt.insert(sessionAt.end(), day->second.sessions.begin(), day->second.sessions.end());
      for (std::size_t i : day->second.sessions) {
        const std::optional<std::string>& named = c.data.focusSessions[i].taskID;
        if (!named) continue;
        // `at` finds the id, because the constructor registered the task id of each session it
        // filed under a day.
        const std::vector<std::size_t>& ofID = tasksOfID.at(*named);
        taskAt.insert(taskAt.end(), ofID.begin(), ofID.end());
      }
    }
    // The rows of tomorrow also depend on what is still open today and before. Without these
    // positions, carried tasks would be missing from that list.
    if (dayKey == tomorrow) taskAt.insert(taskAt.end(), carried.begin(), carried.end());
    std::vector<const DayTask*> dayTasks;
    for (std::size_t i : inStoredOrder(taskAt)) dayTasks.push_back(&c.data.tasks[i]);
    std::vector<const FocusSession*> daySessions;
    for (std::size_t i : inStoredOrder(sessionAt)) daySessions.push_back(&c.data.focusSessions[i]);
    // A day without a stored record is normal and is passed as a null pointer.
    const auto record = c.data.days.find(dayKey);
    return Tasks::rows(dayKey, dayTasks, daySessions, record != c.data.days.end() ? &record->second : nullptr, c.now,
                       c.calendar);
  }

 private:
  // Works in place and returns the caller's own vector, so it needs a named one. Sorting restores
  // the stored order, on which the choice of the first task of an id depends, and brings equal
  // positions together for `unique` to drop.
  static std::vector<std::size_t>& inStoredOrder(std::vector<std::size_t>& positions) {
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
  }
};

Node taskRows(const std::string& dayKey, const Context& c, const RowSources& sources) {
  const std::vector<TaskRow> listed = sources.rows(dayKey, c);
  Node rows = Node::array(c.arena, listed.size());
  for (const TaskRow& row : listed) rows.push(taskRow(row, c.arena));
  return rows;
}

// The food amounts come from `targets`, which `build` works out from the settings, so the snapshot
// shows the numbers in force even where the user has set none by hand.
Node settingsObject(const AppData& data, const FoodTargets& targets, std::pmr::memory_resource& arena) {
  const Settings& s = data.settings;
  Node setByHand = Node::array(arena);
  // Goes through the fixed list of parts and not through the set, so the order in the snapshot is
  // that of `allParts`.
  for (FoodTargets::Part part : FoodTargets::allParts) {
    if (targets.setByHand.count(part)) setByHand.push(FoodTargets::text(part));
  }
  Node nutrition = Node::object(arena);
  nutrition.set("set_by_hand", setByHand);
  nutrition.set("aim", targets.aim);
  nutrition.set("why", targets.reason);
  if (s.goalWeight) nutrition.set("goal_weight_kg", *s.goalWeight);
  if (!targets.finding.empty()) nutrition.set("last_weekly_look", targets.finding);
  // The date of the last look is given when there is a coach record and no calorie target in the
  // settings.
  if (s.coach && !s.calorieTarget) nutrition.set("looked_over_on", s.coach->reviewedOn);

  Node trainingDays = Node::array(arena);
  for (int64_t weekday : weekdaysInOrder(s.trainingWeekdays)) {
    // A weekday for which there is no key is left out of the list.
    if (auto key = weekdayKey(weekday)) trainingDays.push(*key);
  }
  Node object = Node::object(arena);
  object.set("deep_work_goal_minutes", s.deepWorkGoalMinutes);
  object.set("calorie_target", targets.calories);
  object.set("protein_target_g", targets.protein);
  object.set("carb_target_g", targets.carbs);
  object.set("fat_target_g", targets.fat);
  // True as soon as one of the amounts was set by hand; `set_by_hand` inside the nutrition object
  // tells which.
  object.set("nutrition_targets_set", !targets.setByHand.empty());
  object.set("nutrition_targets", nutrition);
  object.set("bedtime_goal", Describe::clockOfDouble(static_cast<double>(s.bedtimeMinutes)));
  object.set("bodyweight_kg", s.bodyweight);
  object.set("session_minutes", s.sessionMinutes);
  object.set("training_days", trainingDays);
  object.set("claude_can_change", s.claudeCanChange);
  return object;
}

Node focusObject(const Focus& focus, std::pmr::memory_resource& arena) {
  Node object = Node::object(arena);
  object.set("screen", focus.screen);
  // Absent details are left out, not written as null.
  if (focus.subject) object.set("subject", *focus.subject);
  if (focus.exerciseID) object.set("exercise_id", *focus.exerciseID);
  if (focus.note) object.set("note", *focus.note);
  return object;
}

Node programObject(const AppData& data, const std::optional<PlannedWorkout>& next, std::pmr::memory_resource& arena) {
  Node weekdays = Node::array(arena);
  for (int64_t weekday : weekdaysInOrder(data.settings.trainingWeekdays)) {
    // The check keeps the index in range: a weekday of 0 would give (0 − 1) % 7 = −1, a huge
    // number once converted. Above 7 the names wrap around, so 8 reads "Sun" again.
    if (weekday >= 1) weekdays.push(shortWeekdays[static_cast<std::size_t>((weekday - 1) % 7)]);
  }
  Node workouts = Node::array(arena, data.program.workouts.size());
  for (std::size_t i = 0; i < data.program.workouts.size(); ++i) {
    // The position in the program is passed along with the workout.
    workouts.push(programWorkout(static_cast<int64_t>(i), data.program.workouts[i], data, arena));
  }
  Node object = Node::object(arena);
  object.set("split", data.program.splitName);
  object.set("training_weekdays", weekdays);
  // Present even without a next workout, then as an empty text. The "today" object leaves its key
  // of the same name out instead.
  object.set("next_workout", next ? next->workout.name : std::string());
  object.set("workouts", workouts);
  return object;
}

// The keys of the map up to `today`, newest first, at most `dayLimit` of them.
template <class Map>
void newestKeys(const Map& map, const std::string& today, std::vector<const std::string*>& keys) {
  std::size_t taken = 0;
  // `upper_bound` is the first key after today, and the reverse iterator made from it starts one
  // before, at the newest key not after today. With keys for the 23rd, 25th and 26th and today the
  // 25th, it yields the 25th and then the 23rd. An empty map yields nothing.
  for (auto it = std::make_reverse_iterator(map.upper_bound(today)); it != map.rend() && taken < dayLimit;
       ++it, ++taken) {
    keys.push_back(&it->first);
  }
}

// Today and every earlier day with data, newest first, the first `dayLimit`. Every source is
// ordered by day key, so only the newest `dayLimit` days of each can make the list.
std::vector<std::string> dayKeys(const Context& c) {
  // Today goes in first, so the result is never empty, even for a new document; `build` takes its
  // last element without asking. The pointers refer to keys inside the maps, so texts are copied
  // just for the days that remain.
  std::vector<const std::string*> keys{&c.today};
  newestKeys(c.data.days, c.today, keys);
  newestKeys(c.index.focusSeconds, c.today, keys);
  newestKeys(c.index.workouts, c.today, keys);
  newestKeys(c.totals, c.today, keys);
  // Compares the texts behind the pointers. The same day can come from several sources, each with
  // its own string, and sorting puts these next to each other so that `unique` keeps one.
  std::sort(keys.begin(), keys.end(), [](const std::string* a, const std::string* b) { return *a > *b; });
  keys.erase(std::unique(keys.begin(), keys.end(), [](const std::string* a, const std::string* b) { return *a == *b; }),
             keys.end());
  if (keys.size() > dayLimit) keys.resize(dayLimit);
  std::vector<std::string> newest;
  newest.reserve(keys.size());
  for (const std::string* key : keys) newest.push_back(*key);
  return newest;
}

Node daysList(const Context& c, const RowSources& sources, const std::vector<std::string>& keys,
              const DayLists& lists) {
  Node days = Node::array(c.arena, keys.size());
  for (const std::string& key : keys) {
    Node entry = day(dayStatus(key, c.data, c.index, c.calendar), c.data, c.totals, c.now, c.calendar, lists, c.arena);
    // The list counts days with data, so gaps can carry it back beyond the history start.
    // `RowSources` has nothing filed for such days, and their rows would come out incomplete.
    if (key >= c.historyStart) {
      Node rows = taskRows(key, c, sources);
      // The key is left out when there are no rows, while "today" and "upcoming" write an empty
      // list.
      if (!rows.empty()) entry.set("tasks", rows);
    }
    days.push(entry);
  }
  return days;
}

// Starts from the same `day` node as the entries of "days" and adds what is given for today alone:
// the streaks, the next workout and the meals one by one.
Node todayObject(const Context& c, const RowSources& sources, const StreakSummary& streaks,
                 const std::optional<PlannedWorkout>& next, const DayLists& lists) {
  Node entry =
      day(dayStatus(c.today, c.data, c.index, c.calendar), c.data, c.totals, c.now, c.calendar, lists, c.arena);
  entry.set("streak_days", streaks.current);
  entry.set("best_streak_days", streaks.best);
  if (next) entry.set("next_workout", next->workout.name);
  entry.set("tasks", taskRows(c.today, c, sources));
  const std::vector<Meal> todays = Nutrition::meals(c.today, c.data);
  Node meals = Node::array(c.arena, todays.size());
  for (const Meal& m : todays) meals.push(meal(m, c.calendar, c.arena));
  entry.set("meals", meals);
  return entry;
}

Node upcomingList(const Context& c, const RowSources& sources) {
  Node upcoming = Node::array(c.arena, static_cast<std::size_t>(upcomingDays));
  for (int64_t i = 0; i < upcomingDays; ++i) {
    // Day 0 is today. The last day, upcomingDays − 1, is the `windowEnd` of the context, so
    // "later_tasks" continues on the day after without a gap.
    const std::string key = DayKey::key(DayKey::adding(i, c.now, c.calendar), c.calendar);
    const DayGoals goals = Goals::dayGoals(key, c.data, c.calendar);
    Node entry = Node::object(c.arena, 8);
    entry.set("date", key);
    entry.set("deep_work_goal_minutes", goals.deepWorkMinutes);
    entry.set("training_planned", goals.training);
    // Adds its keys to `entry` directly.
    addPlan(key, dayStatus(key, c.data, c.index, c.calendar), c.data, c.calendar, entry);
    entry.set("tasks", taskRows(key, c, sources));
    upcoming.push(entry);
  }
  return upcoming;
}

// Sorted before the limit applies, so the cut keeps the first tasks by `earlierTask` and not the
// first ones stored. Tasks that compare equal stay in stored order.
Node laterTasks(const Context& c) {
  std::vector<const DayTask*> later;
  for (const DayTask& task : c.data.tasks) {
    // The day alone decides; whether the task is still open is not looked at.
    if (task.day > c.windowEnd) later.push_back(&task);
  }
  std::stable_sort(later.begin(), later.end(), [](const DayTask* a, const DayTask* b) { return earlierTask(*a, *b); });
  Node list = Node::array(c.arena, std::min(later.size(), laterTaskLimit));
  for (std::size_t i = 0; i < later.size() && i < laterTaskLimit; ++i) {
    Node entry = Node::object(c.arena);
    entry.set("id", later[i]->id);
    entry.set("title", later[i]->title);
    entry.set("date", later[i]->day);
    list.push(entry);
  }
  return list;
}

Node focusSessions(const Context& c) {
  std::vector<const FocusSession*> recent;
  for (const FocusSession& session : c.data.focusSessions) {
    // There is a lower bound and no upper one. The records are collected as pointers, so sorting
    // moves no records and leaves the document's order alone.
    if (session.day >= c.historyStart) recent.push_back(&session);
  }
  std::stable_sort(recent.begin(), recent.end(),
                   [](const FocusSession* a, const FocusSession* b) { return newerFocusSession(*a, *b); });
  Node list = Node::array(c.arena, recent.size());
  for (const FocusSession* session : recent) list.push(focusSession(*session, c.formatter, c.now, c.arena));
  return list;
}

Node mealsList(const Context& c) {
  std::vector<const Meal*> recent;
  for (const Meal& m : c.data.meals) {
    // Cut off at the history start like the focus sessions, by the day the meal is stored under
    // and not by its stamp.
    if (m.day >= c.historyStart) recent.push_back(&m);
  }
  std::stable_sort(recent.begin(), recent.end(), [](const Meal* a, const Meal* b) { return newerMeal(*a, *b); });
  Node list = Node::array(c.arena, recent.size());
  for (const Meal* m : recent) list.push(meal(*m, c.calendar, c.arena));
  return list;
}

// Lists the stored workouts without a limit by date. It sorts positions and not the workouts
// themselves, because `summaries` and `sessionDays` are matched to them by their stored position.
Node sessionsList(const Context& c, SetTexts& texts) {
  const std::vector<SessionSummary> summaries = Workouts::summaries(c.data);
  std::vector<std::size_t> newest(c.data.sessions.size());
  for (std::size_t i = 0; i < newest.size(); ++i) newest[i] = i;
  std::stable_sort(newest.begin(), newest.end(),
                   [&](std::size_t a, std::size_t b) { return newerSession(c.data.sessions[a], c.data.sessions[b]); });
  Node list = Node::array(c.arena, newest.size());
  for (std::size_t i : newest) list.push(session(c.data.sessions[i], summaries[i], c.sessionDays[i], c.formatter, texts));
  return list;
}

// Lists the exercises in the order they first turn up: the program, then the running workout, then
// the stored ones. The ids are views into the document.
Node exercisesList(const Context& c, SetTexts& texts) {
  std::vector<std::string_view> ids;
  std::unordered_set<std::string_view> seen;
  const auto add = [&](std::string_view id) {
    // `insert` reports true just for an id not seen before, so each id is listed once, at its
    // first place.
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
    // An id that the library does not know is kept out here and skipped again in the loop below,
    // so it gets no entry.
    if (ExerciseLibrary::definition(id) != nullptr) known.emplace(id);
  }
  const auto logs = liftLogs(c.data.sessions, c.sessionDays);
  // Worked out in one call for all known exercises, then looked up by id below.
  const auto prescribed = Workouts::prescriptionsEach(known, 3, c.data, c.now, c.calendar);
  // Stands in for an exercise without a log, such as one in the program that was never trained.
  const std::vector<LiftLogEntry> none;
  Node list = Node::array(c.arena, known.size());
  for (std::string_view id : ids) {
    const ExerciseDefinition* definition = ExerciseLibrary::definition(id);
    if (definition == nullptr) continue;
    const auto log = logs.find(id);
    // An exercise without a prescription is passed on with a null pointer.
    const auto next = prescribed.find(id);
    list.push(exercise(*definition, log != logs.end() ? log->second : none,
                            next != prescribed.end() ? &next->second : nullptr,
                            c.data, c.calendar, c.data.settings.bodyweight, texts));
  }
  return list;
}

}  // namespace

Tree build(const AppData& data, const std::optional<Focus>& focus, const std::optional<RestState>& rest, Date now,
           const Calendar& calendar) {
  Tree tree;
  // The values follow the order of the fields in `Context`; a field added there needs its value at
  // the same place here. The two empty ones are filled right below.
  Context c{tree.arena(),
            data,
            now,
            calendar,
            Formatter(calendar),
            DayKey::key(now, calendar),
            DayKey::key(DayKey::adding(-historyDays, now, calendar), calendar),
            DayKey::key(DayKey::adding(upcomingDays - 1, now, calendar), calendar),
            {},
            {},
            Nutrition::totalsByDay(data)};
  // The day keys must be complete before the index is made from them. They keep the stored order,
  // so position i belongs to session i throughout.
  c.sessionDays.reserve(data.sessions.size());
  for (const WorkoutSession& session : data.sessions) c.sessionDays.push_back(DayKey::key(session.startedAt, calendar));
  c.index = Goals::dayIndex(data, c.sessionDays, now);
  const StreakSummary streaks = Goals::streaks(data, c.index, now, calendar);
  std::optional<PlannedWorkout> next;
  // Asked just when the program has workouts; otherwise `next` stays empty and the sections treat
  // it as absent.
  if (!data.program.workouts.empty()) next = Workouts::next(data, now);
  const FoodTargets targets = Coach::targets(data.settings);
  // Needs today and the history start, both set when the context was made.
  const RowSources sources(c);
  // "today" and "days" read the sessions and focus sessions of their days only: from the oldest
  // listed day on.
  const std::vector<std::string> listedDays = dayKeys(c);
  // The list is newest first, so its last day is the oldest, and it holds at least today.
  const DayLists lists = DayLists::of(data, c.sessionDays, listedDays.back());
  // Shared by the workouts and the exercises, which both show sets.
  SetTexts texts(c.arena);

  // `snapshot` is a reference to the root, so the sections below go straight into the tree that is
  // returned.
  Node& snapshot = tree.root() = Node::object(c.arena);
  snapshot.set("schema", schema);
  snapshot.set("generated_at", c.formatter(now));
  snapshot.set("timezone", calendar.identifier());
  snapshot.set("settings", settingsObject(data, targets, c.arena));
  // Like the running focus session and the active workout further down, this key is missing when
  // there is nothing to tell.
  if (focus) snapshot.set("focus", focusObject(*focus, c.arena));
  snapshot.set("today", todayObject(c, sources, streaks, next, lists));
  if (std::optional<FocusSession> running = Focusing::running(data)) {
    snapshot.set("focus_session", focusSession(*running, c.formatter, now, c.arena));
  }
  if (data.activeSession) snapshot.set("active_workout", activeWorkout(*data.activeSession, rest, data, now, c.arena));
  snapshot.set("variro", variro(data, c.formatter, now, calendar, c.arena));
  snapshot.set("program", programObject(data, next, c.arena));
  snapshot.set("days", daysList(c, sources, listedDays, lists));
  snapshot.set("upcoming", upcomingList(c, sources));
  snapshot.set("later_tasks", laterTasks(c));
  snapshot.set("focus_sessions", focusSessions(c));
  snapshot.set("meals", mealsList(c));
  Node favorites = Node::array(c.arena, data.favoriteMeals.size());
  for (const FavoriteMeal& favorite : data.favoriteMeals) favorites.push(favoriteMeal(favorite, c.arena));
  snapshot.set("favorite_meals", favorites);
  snapshot.set("sessions", sessionsList(c, texts));
  snapshot.set("exercises", exercisesList(c, texts));
  // Holds the entire library, also exercises the user has never planned or done, unlike
  // "exercises" above.
  Node library = Node::array(c.arena, ExerciseLibrary::all().size());
  for (const ExerciseDefinition& definition : ExerciseLibrary::all()) library.push(libraryEntry(definition, c.arena));
  snapshot.set("library", library);
  return tree;
}

// The text is taken from the writer after the whole tree went through, so a failure halfway gives
// an empty object and not a torn piece of JSON.
std::string json(const Tree& snapshot) {
  try {
    kova::json::Writer writer;
    write(writer, snapshot.root());
    return writer.take();
  } catch (const EncodeError&) {
    // Only a number that is not finite gets here: texts are always written.
    return "{}";
  }
}

// Does the same for a snapshot held as an nlohmann tree, with the same fallback for a number that
// cannot be written.
std::string json(const nlohmann::json& snapshot) {
  try {
    return kova::json::writeTree(snapshot, false, kova::json::WholeReals::withFraction);
  } catch (const EncodeError&) {
    // Only a number that is not finite gets here: texts are always written.
    return "{}";
  }
}

}  // namespace kova::Snapshot
