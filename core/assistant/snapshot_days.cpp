/*
 * Turns one calendar day of the document into its snapshot entry. A caller first measures the day
 * with `dayStatus`, then passes that status to a `day` overload, which supplies the day's workouts
 * and focus sessions either by scanning the document or from a `DayLists` gathered beforehand. The
 * overloads meet in `entryOf`, which writes the keys and calls `addPlan` for the weekday, bedtime
 * goal and plan. Nodes are built in an arena; the nlohmann variants build the same nodes and
 * convert them.
 */
#include "core/assistant/snapshot_days.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/assistant/snapshot_values.h"
#include "core/base/clock_text.h"
#include "core/model/day_key.h"

namespace kova::Snapshot {

namespace {

constexpr std::array<std::string_view, 7> weekdayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};

// The day's focus minutes by title, in the order the titles first appear among the sessions
// stored for the day. The minutes stay unrounded until the group is written.
std::vector<std::pair<std::string, double>> minutesByTitle(const std::vector<const FocusSession*>& sessions,
                                                          Date now) {
  std::vector<std::pair<std::string, double>> groups;
  for (const FocusSession* session : sessions) {
    double minutes = session->worked(now) / 60;
    // A linear search over a vector keeps the order of first appearance, which a map keyed by
    // title would lose. Sessions of A 10.4, B 5 and A 10.4 minutes give A 20.8, then B 5.
    auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == session->title; });
    if (group == groups.end()) {
      groups.emplace_back(session->title, minutes);
    } else {
      group->second += minutes;
    }
  }
  return groups;
}

// `listed` returns these by reference for a day without sessions, so they need to outlive the
// call; a local empty vector would dangle.
const std::vector<const WorkoutSession*> noSessions;
const std::vector<const FocusSession*> noFocusSessions;

// The result refers either to the vector inside `lists` or to `none`, so neither may be a
// temporary that ends before the result is used.
template <class T>
const std::vector<const T*>& listed(const std::map<std::string, std::vector<const T*>, std::less<>>& lists,
                                    const std::string& dayKey, const std::vector<const T*>& none) {
  auto found = lists.find(dayKey);
  return found == lists.end() ? none : found->second;
}

Node entryOf(const DayStatus& status, const AppData& data, const std::map<std::string, NutritionTotals>& totals,
             Date now, const Calendar& calendar, const std::vector<const WorkoutSession*>& sessions,
             const std::vector<const FocusSession*>& focusSessions, std::pmr::memory_resource& arena);

}  // namespace

// A day missing from the index counts as zero focus seconds and zero workouts. The index holds
// seconds and the goals take minutes: 5400 s is passed as 90.
DayStatus dayStatus(const std::string& dayKey, const AppData& data, const DayIndex& index,
                    const Calendar& calendar) {
  double focusSeconds = 0;
  if (auto it = index.focusSeconds.find(dayKey); it != index.focusSeconds.end()) focusSeconds = it->second;
  int64_t workouts = 0;
  if (auto it = index.workouts.find(dayKey); it != index.workouts.end()) workouts = it->second;
  return Goals::statusOf(dayKey, data.record(dayKey), focusSeconds / 60, workouts, data, calendar);
}

DayLists DayLists::of(const AppData& data, const Calendar& calendar) {
  std::vector<std::string> sessionDays;
  sessionDays.reserve(data.sessions.size());
  for (const WorkoutSession& session : data.sessions) sessionDays.push_back(DayKey::key(session.startedAt, calendar));
  return of(data, sessionDays);
}

// `sessionDays` must hold one key per stored session in the same order, since it is indexed by
// session position without a check.
DayLists DayLists::of(const AppData& data, const std::vector<std::string>& sessionDays, std::string_view since) {
  DayLists lists;
  for (std::size_t i = 0; i < data.sessions.size(); ++i) {
    // Keys are compared as text and `since` itself is included, so it must be written in the same
    // form as the day keys.
    if (sessionDays[i] >= since) lists.sessions[sessionDays[i]].push_back(&data.sessions[i]);
  }
  for (const FocusSession& session : data.focusSessions) {
    // A focus session is filed under its stored `day`, while a workout's key is derived from its
    // start time and the calendar.
    if (session.day >= since) lists.focusSessions[session.day].push_back(&session);
  }
  return lists;
}

// Walks both document lists on each call, so it suits a single day; for many days, gather a
// `DayLists` once and use the overload that takes it.
nlohmann::json day(const DayStatus& status, const AppData& data,
                   const std::map<std::string, NutritionTotals>& totals, Date now, const Calendar& calendar) {
  std::vector<const WorkoutSession*> sessions;
  for (const WorkoutSession& session : data.sessions) {
    if (DayKey::key(session.startedAt, calendar) == status.key) sessions.push_back(&session);
  }
  std::vector<const FocusSession*> focusSessions;
  for (const FocusSession& session : data.focusSessions) {
    if (session.day == status.key) focusSessions.push_back(&session);
  }
  return nlohmannOf([&](std::pmr::memory_resource& arena) {
    return entryOf(status, data, totals, now, calendar, sessions, focusSessions, arena);
  });
}

nlohmann::json day(const DayStatus& status, const AppData& data,
                   const std::map<std::string, NutritionTotals>& totals, Date now, const Calendar& calendar,
                   const DayLists& lists) {
  return nlohmannOf([&](std::pmr::memory_resource& arena) { return day(status, data, totals, now, calendar, lists, arena); });
}

Node day(const DayStatus& status, const AppData& data, const std::map<std::string, NutritionTotals>& totals, Date now,
         const Calendar& calendar, const DayLists& lists, std::pmr::memory_resource& arena) {
  // Lists cut off by a `since` later than this day yield an entry without "workouts" and
  // "deep_work_by_task", although the status may still count them.
  return entryOf(status, data, totals, now, calendar, listed(lists.sessions, status.key, noSessions),
                 listed(lists.focusSessions, status.key, noFocusSessions), arena);
}

namespace {

Node entryOf(const DayStatus& status, const AppData& data, const std::map<std::string, NutritionTotals>& totals,
             Date now, const Calendar& calendar, const std::vector<const WorkoutSession*>& sessions,
             const std::vector<const FocusSession*>& focusSessions, std::pmr::memory_resource& arena) {
  const DayRecord record = data.record(status.key);
  Node entry = Node::object(arena, 24);
  entry.set("date", status.key);
  entry.set("goal_level_percent", status.percent());
  // The small tolerance lets a progress that floating-point arithmetic leaves just under 1 count
  // as reached: 0.99995 passes, 0.9998 does not.
  entry.set("goal_reached", status.progress() >= 0.9999);
  entry.set("deep_work_minutes", rounded(status.deepWorkMinutes));
  entry.set("deep_work_goal_minutes", status.deepWorkGoal);
  entry.set("training_planned", status.trainingPlanned);
  entry.set("training_sessions", status.sessions);
  entry.set("sleep_goal_confirmed", status.sleepConfirmed);

  addPlan(status.key, status, data, calendar, entry);

  if (!sessions.empty()) {
    Node names = Node::array(arena, sessions.size());
    for (const WorkoutSession* session : sessions) names.push(session->name);
    entry.set("workouts", names);
  }

  // Each title is rounded on its own, so the written minutes need not add up to
  // "deep_work_minutes".
  std::vector<std::pair<std::string, double>> groups = minutesByTitle(focusSessions, now);
  if (!groups.empty()) {
    Node byTask = Node::array(arena, groups.size());
    for (const auto& [title, minutes] : groups) {
      Node group = Node::object(arena);
      group.set("title", title);
      group.set("minutes", rounded(minutes));
      byTask.push(group);
    }
    entry.set("deep_work_by_task", byTask);
  }

  if (record.deepWorkMinutes && *record.deepWorkMinutes > 0) {
    entry.set("deep_work_from_notion_minutes", rounded(*record.deepWorkMinutes));
  }

  // A day without totals gets no "nutrition" key, rather than one filled with zeros.
  if (auto it = totals.find(status.key); it != totals.end()) {
    const NutritionTotals& day = it->second;
    Node nutrition = Node::object(arena);
    nutrition.set("calories", day.calories);
    nutrition.set("protein_g", day.protein);
    nutrition.set("carbs_g", day.carbs);
    nutrition.set("fat_g", day.fat);
    nutrition.set("meals", day.meals);
    entry.set("nutrition", nutrition);
  }

  // Retention is stored as a fraction and written as a percentage, 0.87 as 87. A retention of 0 is
  // still written, whereas a study time of 0 is left out.
  if (record.cards && *record.cards > 0) {
    entry.set("flashcards_reviewed", *record.cards);
    if (record.retention) entry.set("flashcard_retention_percent", rounded(*record.retention * 100));
    if (record.studySeconds && *record.studySeconds > 0) {
      entry.set("flashcard_minutes", rounded(*record.studySeconds / 60));
    }
  }

  // These three depend only on being present, not on being above 0. Sleep is stored in minutes:
  // 450 becomes 7.5 hours.
  if (record.bodyWeight) entry.set("body_weight_kg", oneDecimal(*record.bodyWeight));
  if (record.asleepMinutes) entry.set("asleep_hours", oneDecimal(*record.asleepMinutes / 60));
  if (record.bedtimeMinutes) entry.set("bedtime", Describe::clockOfDouble(*record.bedtimeMinutes));
  return entry;
}

}  // namespace

void addPlan(const std::string& dayKey, const DayStatus& status, const AppData& data, const Calendar& calendar,
             nlohmann::json& entry) {
  // The tree owns the arena behind `added`, so it has to live until the members are copied.
  // Members of `entry` with the same key are overwritten and the others stay.
  Tree tree;
  Node added = Node::object(tree.arena());
  addPlan(dayKey, status, data, calendar, added);
  for (const Node::Entry& member : added.members()) entry[std::string(member.key)] = member.value;
}

void addPlan(const std::string& dayKey, const DayStatus& status, const AppData& data, const Calendar& calendar,
             Node& entry) {
  if (std::optional<Date> date = DayKey::date(dayKey, calendar)) {
    int weekday = calendar.weekday(*date);
    // The calendar's weekday 1 maps to index 0, Sunday, and 7 maps to (7 + 6) % 7 = 6, Saturday.
    entry.set("weekday", weekdayNames[static_cast<std::size_t>((weekday + 6) % 7)]);
  }
  entry.set("bedtime_goal", Describe::clockOfDouble(static_cast<double>(status.bedtimeGoal)));

  const std::optional<DayPlan> plan = data.record(dayKey).plan;
  if (!plan || plan->isEmpty()) return;
  // Taken from the entry's own arena, so the nested object lives as long as the entry that holds
  // it.
  Node planned = Node::object(entry.arena());
  // The tests ask whether a goal is set, not what it is, so a planned 0 or false is written.
  if (plan->deepWorkMinutes) planned.set("deep_work_minutes", *plan->deepWorkMinutes);
  if (plan->training) planned.set("training", *plan->training);
  if (plan->sleepBy) planned.set("sleep_by", Describe::clockOfDouble(static_cast<double>(*plan->sleepBy)));
  entry.set("planned", planned);
}

}  // namespace kova::Snapshot
