/*
 * Turns a day's tasks and focus sessions into one ordered list of rows. The first `rows` gathers
 * pointers into the document and hands them to the second, which does the work. There, a single
 * pass over the sessions sums the worked seconds per task and bundles the work that has no task on
 * that day; the log row, the bundles and the sorted task rows are then appended in turn.
 */
#include "core/daily/task_list.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "core/daily/tasks.h"
#include "core/model/day_key.h"

namespace kova::Tasks {

namespace {

// The bundle a session of untracked work belongs to.
std::string groupKey(const FocusSession& s) { return s.taskID ? *s.taskID : "title:" + s.title; }

// Sessions that share a `groupKey`: the title is that of the first one stored, `start` the
// earliest of them.
struct Bundle {
  std::string key;
  std::string title;
  std::optional<std::string> taskID;
  double seconds = 0;
  Date start;
};

}  // namespace

std::vector<TaskRow> rows(std::string_view dayKey, const AppData& data, Date now,
                          const Calendar& calendar) {
  std::vector<const DayTask*> tasks;
  tasks.reserve(data.tasks.size());
  for (const DayTask& t : data.tasks) tasks.push_back(&t);
  std::vector<const FocusSession*> sessions;
  sessions.reserve(data.focusSessions.size());
  for (const FocusSession& s : data.focusSessions) sessions.push_back(&s);
  auto record = data.days.find(std::string(dayKey));
  return rows(dayKey, tasks, sessions, record != data.days.end() ? &record->second : nullptr, now, calendar);
}

std::vector<TaskRow> rows(std::string_view dayKey, const std::vector<const DayTask*>& tasks,
                          const std::vector<const FocusSession*>& sessions, const DayRecord* record, Date now,
                          const Calendar& calendar) {
  const std::string today = DayKey::key(now, calendar);
  const std::string tomorrow = DayKey::key(DayKey::adding(1, now, calendar), calendar);
  // The running session is the last open one.
  const auto last = std::find_if(sessions.rbegin(), sessions.rend(), [](const FocusSession* s) { return !s->endedAt; });
  // The search is not limited to the listed day, so `running` may belong to another one; the rows
  // below make their own check.
  const FocusSession* running = last != sessions.rend() ? *last : nullptr;
  const bool isToday = dayKey == today;
  const bool notFuture = isToday || dayKey < today;

  std::set<std::string> dayTaskIDs;
  for (const DayTask* t : tasks) {
    if (t->day == dayKey) dayTaskIDs.insert(t->id);
  }

  std::map<std::string, double> spentSeconds;  // task id → seconds on the listed day
  std::vector<Bundle> bundles;                 // in order of first appearance
  std::map<std::string, std::size_t> bundleIndex;
  for (const FocusSession* session : sessions) {
    const FocusSession& s = *session;
    if (s.day != dayKey) continue;
    const double w = s.worked(now);
    // Summed before the skip below, because the rows of the day's own tasks take their spent time
    // from here.
    if (s.taskID) spentSeconds[*s.taskID] += w;
    if (s.taskID && dayTaskIDs.count(*s.taskID)) continue;
    const std::string key = groupKey(s);
    // `emplace` leaves a known key alone, so `it` gives the index of its bundle; for a new key
    // that is the slot `push_back` fills next.
    auto [it, added] = bundleIndex.emplace(key, bundles.size());
    if (added) bundles.push_back(Bundle{key, s.title, s.taskID, 0, s.startedAt});
    Bundle& b = bundles[it->second];
    b.seconds += w;
    // Sessions need not be stored by start: one at 11:00 followed by one at 8:00 gives 8:00.
    b.start = std::min(b.start, s.startedAt);
  }

  std::vector<TaskRow> out;
  if (notFuture) {
    if (record != nullptr && record->deepWorkMinutes && *record->deepWorkMinutes > 0) {
      TaskRow notion;
      notion.id = std::string(notionRowID);
      notion.title = "Notion focus log";
      notion.spent = *record->deepWorkMinutes;
      notion.isDone = true;
      out.push_back(std::move(notion));
    }
  }

  // From here on the positions in `bundleIndex` no longer hold.
  std::stable_sort(bundles.begin(), bundles.end(),
                   [](const Bundle& a, const Bundle& b) { return a.start < b.start; });
  for (const Bundle& b : bundles) {
    TaskRow row;
    row.id = "work:" + b.key;
    if (b.taskID) {
      auto task = std::find_if(tasks.begin(), tasks.end(), [&](const DayTask* t) { return t->id == *b.taskID; });
      if (task != tasks.end()) row.task = **task;
    }
    row.title = row.task ? row.task->title : b.title;
    row.spent = b.seconds / 60;
    // Work whose task is not found counts as done; otherwise the task's own state decides,
    // whatever day is listed.
    row.isDone = !row.task || row.task->isDone();
    row.isRunning = running && running->day == dayKey && groupKey(*running) == b.key;
    row.isPaused = row.isRunning && isToday && running->pausedAt.has_value();
    out.push_back(std::move(row));
  }

  struct Pair {
    const DayTask* task;
    bool carried;
  };
  std::vector<Pair> pairs;
  for (const DayTask* t : tasks) {
    if (t->day == dayKey) pairs.push_back({t, false});
  }
  if (dayKey == tomorrow) {
    for (const DayTask* t : tasks) {
      // A carried task is from today or earlier, so it cannot also be among tomorrow's own tasks
      // above.
      if ((t->day == today || t->day < today) && !t->doneAt) pairs.push_back({t, true});
    }
  }
  std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) {
    if (a.task->order != b.task->order) return a.task->order < b.task->order;
    return a.task->id < b.task->id;
  });

  // Room made once: a list of many carried tasks is not copied as it grows.
  std::vector<TaskRow> open;
  std::vector<TaskRow> done;
  open.reserve(pairs.size());
  done.reserve(pairs.size());
  out.reserve(out.size() + pairs.size());
  for (const Pair& p : pairs) {
    const DayTask& t = *p.task;
    TaskRow row;
    row.id = t.id;
    row.task = t;
    row.title = t.title;
    auto spent = spentSeconds.find(t.id);
    row.spent = spent == spentSeconds.end() ? 0 : spent->second / 60;
    row.isCarried = p.carried;
    if (t.doneAt) {
      // For a task of 6 March ticked off on the 7th, the list of the 6th compares "2026-03-07" <=
      // "2026-03-06" and shows it open; the lists of the 7th and later show it done.
      row.isDone = dayKey >= today || DayKey::key(*t.doneAt, calendar) <= dayKey;
    }
    // The running session's own day is not compared: one begun yesterday and still open marks its
    // task's row on today's list, while `spent` holds the listed day's sessions alone.
    row.isRunning = running && running->taskID && *running->taskID == t.id && isToday;
    row.isPaused = row.isRunning && running->pausedAt.has_value();
    (row.isDone ? done : open).push_back(std::move(row));
  }
  // A stable sort keeps tasks ticked off at the same moment in the sequence by `order` and id set
  // above.
  std::stable_sort(done.begin(), done.end(), [](const TaskRow& a, const TaskRow& b) {
    const Date aDone = a.task && a.task->doneAt ? *a.task->doneAt : Date::distantPast();
    const Date bDone = b.task && b.task->doneAt ? *b.task->doneAt : Date::distantPast();
    return aDone < bDone;
  });
  for (TaskRow& r : open) out.push_back(std::move(r));
  for (TaskRow& r : done) out.push_back(std::move(r));
  return out;
}

}  // namespace kova::Tasks
